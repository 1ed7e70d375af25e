// Primes below 8,000,000 by a segmented sieve: one marks array of 20,000
// elements reused for every segment, and the primes up to 2829.
var limit, size, mark, primes, np, count, i, j, k, p, lo, hi, start;
limit = 8000000;
size = 20000;
for (i = 0; i <= 2829; i += 1) mark[i] = 0;
np = 0;
for (i = 2; i <= 2829; i += 1) {
  if (mark[i] == 0) {
    primes[np] = i;
    np += 1;
    for (j = i * i; j <= 2829; j += i) mark[j] = 1;
  }
}
count = 0;
for (lo = 0; lo < limit; lo += size) {
  hi = min(lo + size, limit);
  for (i = 0; i < size; i += 1) mark[i] = 0;
  for (k = 0; k < np; k += 1) {
    p = primes[k];
    if (p * p >= hi) break;
    start = max(p * p, ((lo + p - 1) div p) * p);
    for (j = start; j < hi; j += p) mark[j - lo] = 1;
  }
  for (i = max(lo, 2); i < hi; i += 1) {
    if (mark[i - lo] == 0) count += 1;
  }
}
show_debug_message(string(count));
