var s, i, n, length;
s = "";
for (i = 0; i < 2000000; i += 1) s += chr(97 + i mod 26);
length = string_length(s);
n = 0;
for (i = 1; i <= length; i += 1) {
  if (string_char_at(s, i) == "e") n += 1;
}
show_debug_message(string(n) + " " + string(length));
