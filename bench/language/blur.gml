// A 500 x 500 grid blurred 20 times (ten rounds of a into b and b into a),
// each inner cell becoming the mean of itself and its four neighbours.
var n, i, j, a, b, sum;
n = 500;
for (i = 0; i < n; i += 1) {
  for (j = 0; j < n; j += 1) {
    a[i, j] = (i * 7 + j * 13) mod 256;
    b[i, j] = a[i, j];
  }
}
repeat (10) {
  for (i = 1; i < n - 1; i += 1) {
    for (j = 1; j < n - 1; j += 1) {
      b[i, j] = (a[i - 1, j] + a[i + 1, j] + a[i, j - 1] + a[i, j + 1] + a[i, j]) / 5;
    }
  }
  for (i = 1; i < n - 1; i += 1) {
    for (j = 1; j < n - 1; j += 1) {
      a[i, j] = (b[i - 1, j] + b[i + 1, j] + b[i, j - 1] + b[i, j + 1] + b[i, j]) / 5;
    }
  }
}
sum = 0;
for (i = 0; i < n; i += 1) {
  for (j = 0; j < n; j += 1) sum += a[i, j];
}
show_debug_message(string_format(sum, 0, 4));
