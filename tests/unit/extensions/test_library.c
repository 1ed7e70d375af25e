/* A native library for the external-function tests: every argument and
 * result shape a game can define (reals and strings, mixed, up to 16). */
#include <stdio.h>
#include <string.h>

double add_reals(double a, double b) { return a + b; }

double sum16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
             double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11 +
         12 * a12 + 13 * a13 + 14 * a14 + 15 * a15 + 16 * a16;
}

double six_reals(double a, double b, double c, double d, double e, double f) {
  return a * 100000 + b * 10000 + c * 1000 + d * 100 + e * 10 + f;
}

/* The result lives in a buffer the next call overwrites, as many libraries do. */
const char* greet(const char* name) {
  static char buffer[256];
  snprintf(buffer, sizeof buffer, "Hello, %s", name);
  return buffer;
}

double text_length(const char* text) { return (double)strlen(text); }

const char* join4(const char* a, double b, const char* c, double d) {
  static char buffer[256];
  snprintf(buffer, sizeof buffer, "%s%g%s%g", a, b, c, d);
  return buffer;
}

double no_arguments(void) { return 42; }

const char* null_text(void) { return 0; }
