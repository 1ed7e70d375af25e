// Shell sort of 20,000 pseudo-random numbers (Park-Miller generator), then a
// check that they are in order and a weighted checksum; 18 rounds, each on
// new numbers.
var n, a, i, j, t, gap, seed, sum, unordered;
n = 20000;
seed = 12345;
unordered = 0;
sum = 0;
repeat (18) {
  for (i = 0; i < n; i += 1) {
    seed = (seed * 16807) mod 2147483647;
    a[i] = seed;
  }
  gap = n div 2;
  while (gap > 0) {
    for (i = gap; i < n; i += 1) {
      t = a[i];
      j = i;
      while (j >= gap) {
        if (a[j - gap] <= t) break;
        a[j] = a[j - gap];
        j -= gap;
      }
      a[j] = t;
    }
    gap = gap div 2;
  }
  for (i = 0; i < n; i += 1) {
    if (i > 0) {
      if (a[i - 1] > a[i]) unordered += 1;
    }
    sum = (sum + a[i] * (i mod 1000)) mod 1000000007;
  }
}
show_debug_message(string(unordered) + " " + string(sum));
