var i, j, s;
s = 0;
for (i = 0; i < 6000; i += 1) {
  for (j = 0; j < 5000; j += 1) {
    s = (s + i * j) mod 1000007;
  }
}
show_debug_message(string(s));
