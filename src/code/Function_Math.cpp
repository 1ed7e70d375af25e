// Function_Math: type tests, the random generator, rounding, arithmetic,
// trigonometry, logarithms, aggregates over the arguments, conversions
// between reals and strings, string manipulation and plane geometry.
//
// Strings are byte strings with 1-based positions; only A-Z and a-z are
// letters. Arithmetic faults (a logarithm of 0, an overflow, an argument out
// of range) are reported with the function's own words and give 0.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "code/Code_Operator.h"
#include "code/Code_Runtime.h"
#include "code/Function_Main.h"

namespace brixel::code {

namespace {

// --- Helpers ---------------------------------------------------------------------

// A real used as a 32-bit integer by floor and ceil; beyond the range it saturates.
double Int32Saturated(double value) {
  // NaN has no integer value, so it gives 0; otherwise the value is clamped to the int32 range, so
  // floor(3e9) gives 2147483647 and floor(-5e9) gives -2147483648.
  if (std::isnan(value)) return 0;
  return std::clamp(value, -2147483648.0, 2147483647.0);
}

// Bytes above 127 are never letters, so accented characters in UTF-8 or any code page are dropped
// by string_letters and left alone by the case functions.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A computed real, or the function's error and 0 when the computation faulted.
void Checked(RFunctionCall& call, double value, const char* error) {
  // A NaN or an infinity counts as a fault, so every function using Checked reports an error
  // rather than storing a non-finite result.
  if (std::isfinite(value)) {
    call.result = value;
  } else {
    call.Error(error);
  }
}

void SetString(RFunctionCall& call, std::string text) { call.result = RValue(std::move(text)); }

// --- Random generator ------------------------------------------------------------

uint32_t NextSeed(CRuntime& runtime) {
  // A linear congruential step with multiplier 134775813 and increment 1; the uint32 arithmetic
  // wraps, which makes it modulo 2^32. The state lives in the runtime, so every random function,
  // choose included, advances one shared sequence.
  runtime.random_seed = runtime.random_seed * 134775813u + 1u;
  return runtime.random_seed;
}


// An integer in 0 .. n - 1 for n >= 1: the upper half of n times the seed.
int64_t IntegerDraw(CRuntime& runtime, int64_t n) {
  // n times a 32-bit seed can need up to 95 bits, hence the 128-bit product. Shifting by 32 gives
  // floor(n * seed / 2^32), which always lies in 0 .. n - 1; for example, n = 6 and seed = 2^31
  // give 3.
  unsigned __int128 product = static_cast<unsigned __int128>(n) * NextSeed(runtime);
  return static_cast<int64_t>(product >> 32);
}

// floor(x) as an integer count, saturated so that sums cannot overflow.
int64_t FloorCount(double x) {
  // The clamp to ±1e15 keeps the differences in IRandomRange far from the int64 limit. NaN counts
  // as 0.
  if (std::isnan(x)) return 0;
  return static_cast<int64_t>(std::clamp(std::floor(x), -1e15, 1e15));
}

// The result lies in [0, x) for a positive x, in (x, 0] for a negative x, and is 0 for x = 0.
void Random(RFunctionCall& call) { call.result = RandomReal(call.runtime) * call.Real(0); }

void RandomRange(RFunctionCall& call) {
  double low = call.Real(0);
  // The result is low + r × (high - low) with r in [0, 1), so swapped ends work as well;
  // random_range(5, 2) gives values in (2, 5].
  call.result = low + RandomReal(call.runtime) * (call.Real(1) - low);
}

// An empty range (a count below 1) gives its lower end without drawing.
void IRandom(RFunctionCall& call) {
  // The count includes the top value: irandom(2.7) gives n = floor(2.7) + 1 = 3 and draws 0, 1 or
  // 2. irandom(-1) gives n = 0 and returns 0 without advancing the seed.
  int64_t n = FloorCount(call.Real(0)) + 1;
  call.result = n >= 1 ? static_cast<double>(IntegerDraw(call.runtime, n)) : 0.0;
}

void IRandomRange(RFunctionCall& call) {
  int64_t low = FloorCount(call.Real(0));
  // Both ends are floored before the count is taken: irandom_range(3.2, 5.9) gives low 3 and n = 5
  // - 3 + 1 = 3, so it draws 3, 4 or 5. With high below low, n is below 1.
  int64_t n = FloorCount(call.Real(1)) - low + 1;
  call.result = static_cast<double>(n >= 1 ? low + IntegerDraw(call.runtime, n) : low);
}

// A negative seed wraps to its two's-complement uint32 value; random_get_seed reads it back as the
// same negative number.
void RandomSetSeed(RFunctionCall& call) { call.runtime.random_seed = static_cast<uint32_t>(call.Int(0)); }

void RandomGetSeed(RFunctionCall& call) {
  // The seed is reinterpreted as signed, so seeds of 2^31 and above read back as negative numbers.
  call.result = static_cast<double>(static_cast<int32_t>(call.runtime.random_seed));
}

void Randomize(RFunctionCall& call) {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // The upper half of the tick count is folded into the lower half before truncation, so both
  // halves affect the 32-bit seed.
  call.runtime.random_seed = static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

// --- Type tests, rounding, arithmetic --------------------------------------------

void IsReal(RFunctionCall& call) { call.result = call.Arg(0).IsReal() ? 1.0 : 0.0; }
void IsString(RFunctionCall& call) { call.result = call.Arg(0).IsString() ? 1.0 : 0.0; }
void Abs(RFunctionCall& call) { call.result = std::fabs(call.Real(0)); }
// nearbyint follows the current rounding mode; under the default mode, ties go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
void Round(RFunctionCall& call) { call.result = std::nearbyint(call.Real(0)); }
void Floor(RFunctionCall& call) { call.result = Int32Saturated(std::floor(call.Real(0))); }
void Ceil(RFunctionCall& call) { call.result = Int32Saturated(std::ceil(call.Real(0))); }

void Sign(RFunctionCall& call) {
  double x = call.Real(0);
  // The sign has a dead zone of width 1e-13 around zero, so sign(5e-14) gives 0 and sign(-1e-13)
  // gives -1.
  call.result = x <= -1e-13 ? -1.0 : (x < 1e-13 ? 0.0 : 1.0);
}

void Frac(RFunctionCall& call) {
  double x = call.Real(0);
  // The fraction keeps the sign of x: frac(-2.75) gives -0.75.
  call.result = x - std::trunc(x);
}

void Sqrt(RFunctionCall& call) {
  double x = call.Real(0);
  // The explicit test reports negative inputs; -0.0 passes it, and Checked still reports a NaN or
  // infinite input.
  if (x < 0) {
    call.Error("Cannot apply sqrt to negative number.");
    return;
  }
  Checked(call, std::sqrt(x), "Cannot apply sqrt to negative number.");
}

// Sqr has no check, so a square too large for a double is stored as infinity.
void Sqr(RFunctionCall& call) { call.result = call.Real(0) * call.Real(0); }
void Exp(RFunctionCall& call) { Checked(call, std::exp(call.Real(0)), "Error in function exp()."); }
// ln(0) is -infinity and ln of a negative number is NaN, and Checked reports both.
void Ln(RFunctionCall& call) { Checked(call, std::log(call.Real(0)), "Error in function ln()."); }
void Log2(RFunctionCall& call) { Checked(call, std::log2(call.Real(0)), "Error in function log2()."); }
void Log10(RFunctionCall& call) { Checked(call, std::log10(call.Real(0)), "Error in function log10()."); }

void LogN(RFunctionCall& call) {
  // logn(base, x) is computed as log2(x) / log2(base). For example, logn(2, 8) = 3 / 1 = 3. A base
  // of 1 divides by 0, which gives an infinity or NaN that is reported.
  Checked(call, std::log2(call.Real(1)) / std::log2(call.Real(0)), "Error in function logn().");
}

void Power(RFunctionCall& call) {
  // An overflow to infinity, or a negative base with a non-integral exponent (NaN), is reported.
  Checked(call, std::pow(call.Real(0), call.Real(1)), "Error in function power().");
}

// --- Trigonometry ----------------------------------------------------------------

void Sin(RFunctionCall& call) { call.result = std::sin(call.Real(0)); }
void Cos(RFunctionCall& call) { call.result = std::cos(call.Real(0)); }
void Tan(RFunctionCall& call) { call.result = std::tan(call.Real(0)); }

void ArcSin(RFunctionCall& call) {
  double x = call.Real(0);
  // The result is arcsin through atan2(x, sqrt(1 - x²)): x = 1 gives atan2(1, 0) = π/2, and |x| >
  // 1 takes the square root of a negative number, whose NaN is reported.
  Checked(call, std::atan2(x, std::sqrt((x + 1) * (1 - x))), "Error in function arcsin().");
}

void ArcCos(RFunctionCall& call) {
  double x = call.Real(0);
  // The same form with the atan2 arguments swapped: x = -1 gives atan2(0, -1) = π. An argument
  // outside [-1, 1] gives NaN and an error.
  Checked(call, std::atan2(std::sqrt((x + 1) * (1 - x)), x), "Error in function arccos().");
}

// atan2(x, 1) equals arctan(x) for finite x; an infinite x gives ±π/2 rather than an error.
void ArcTan(RFunctionCall& call) { Checked(call, std::atan2(call.Real(0), 1.0), "Error in function arctan()."); }

void ArcTan2(RFunctionCall& call) {
  Checked(call, std::atan2(call.Real(0), call.Real(1)), "Error in function arctan2().");
}

void DegToRad(RFunctionCall& call) { call.result = call.Real(0) * std::numbers::pi / 180.0; }
void RadToDeg(RFunctionCall& call) { call.result = call.Real(0) * 180.0 / std::numbers::pi; }

// --- Aggregates ------------------------------------------------------------------

// While the result so far is a real, a smaller (larger) real part replaces
// it; while it is a string, a text that sorts before (after) it does.
void Extreme(RFunctionCall& call, bool smallest) {
  // With no arguments the result is left unset.
  if (call.count == 0) return;
  RValue best = call.Arg(0);
  for (int32_t i = 1; i < call.count; ++i) {
    const RValue& v = call.Arg(i);
    // The comparison follows the type of the current best value. Because the comparisons are
    // strict, a tie keeps the earlier argument: in min(3, 1, 1) the second argument is returned.
    // Strings compare byte by byte as unsigned chars.
    bool replace = best.IsReal() ? (smallest ? v.Real() < best.Real() : v.Real() > best.Real())
                                 : (smallest ? v.Str() < best.Str() : v.Str() > best.Str());
    if (replace) best = v;
  }
  call.result = best;
}

// min3 and max3 share these handlers, so they accept the same argument lists as min and max.
void Min(RFunctionCall& call) { Extreme(call, true); }
void Max(RFunctionCall& call) { Extreme(call, false); }

void Mean(RFunctionCall& call) {
  // With no arguments the result is left unset rather than dividing by zero.
  if (call.count == 0) return;
  double sum = 0;
  for (int32_t i = 0; i < call.count; ++i) sum += call.Real(i);
  call.result = sum / call.count;
}

// The median is found by counting for each candidate, which takes count² comparisons. With no
// arguments the loop never runs and the result stays unset.
void Median(RFunctionCall& call) {
  double half = call.count / 2.0;
  for (int32_t i = 0; i < call.count; ++i) {
    double v = call.Real(i);
    int32_t smaller = 0;
    int32_t not_larger = 0;
    for (int32_t j = 0; j < call.count; ++j) {
      smaller += call.Real(j) < v;
      not_larger += call.Real(j) <= v;
    }
    // The first argument with fewer than half smaller and at least half not larger wins, so an
    // even count gives the lower middle value. For (4, 1, 3, 2), half = 2: 4 has 3 smaller, 1 has
    // only 1 not larger, 3 has 2 smaller, and 2 (1 smaller, 2 not larger) is returned.
    if (smaller < half && not_larger >= half) {
      call.result = v;
      return;
    }
  }
}

void Choose(RFunctionCall& call) {
  if (call.count == 0) return;
  // The index is drawn like irandom, so choose advances the shared seed once.
  call.result = call.Arg(static_cast<int32_t>(IntegerDraw(call.runtime, call.count)));
}

// --- Conversions -----------------------------------------------------------------

// A decimal number with "." as separator, optional sign and exponent.
bool ParseDecimal(std::string_view text, double& value) {
  std::string_view digits = text;
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a leading '+'.
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // The first character after the sign must be a digit or a point. This rejects "inf", "nan", a
  // second sign and blank text, which from_chars would otherwise accept or misread.
  if (digits.empty() || !(IsDigit(digits[0]) || digits[0] == '.')) return false;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::general);
  // The whole text must be consumed, so "3abc" and "0x1" fail. Out-of-range values such as "1e999"
  // also fail, because from_chars reports result_out_of_range.
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  if (negative) value = -value;
  return true;
}

void Real(RFunctionCall& call) {
  // A real argument passes through unchanged.
  if (call.Arg(0).IsReal()) {
    call.result = call.Real(0);
    return;
  }
  std::string_view text = TrimBlanks(call.Str(0));
  // An empty string, or one holding only blanks, returns without an error and leaves the result
  // unset.
  if (text.empty()) return;
  double value = 0;
  if (!ParseDecimal(text, value)) {
    std::string message(1, '\'');
    message.append(text).append("' is not a valid floating point value");
    call.Error(message);
    return;
  }
  call.result = value;
}

std::string Fixed(double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // 400 bytes hold the widest fixed output of a double (309 integer digits, a sign, a point and up
  // to 18 decimals).
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Fixed notation with `decimals` decimals from a value first rounded to at
// most `precision` significant digits; the places past those digits are
// zeros ("123456789.10" for 123456789.126 at 10 digits and 2 decimals). One
// rounding: whichever of the two limits keeps fewer digits decides. A value
// with more integer digits than the precision is written in full.
std::string FixedWithPrecision(double value, int decimals, int precision) {
  // Infinities and NaN have no exponent digits, and zero has no leading significant digit, so they
  // go straight to Fixed.
  if (!std::isfinite(value) || value == 0) return Fixed(value, decimals);
  char digits[64];
  // %.*e with precision - 1 decimals gives exactly `precision` significant digits, rounded once by
  // snprintf, which also handles a carry into the exponent.
  std::snprintf(digits, sizeof digits, "%.*e", precision - 1, value);
  const char* e = std::strchr(digits, 'e');
  const int exponent = std::atoi(e + 1);
  if (exponent + 1 > precision) return Fixed(value, decimals);
  // When the integer digits plus the decimals fit in the precision, Fixed's own rounding at the
  // last decimal is the only rounding needed.
  if (exponent + 1 + decimals <= precision) return Fixed(value, decimals);  // the decimals limit rounds first
  // Mantissa digits without sign and point; their value is 0.DIGITS × 10^(exponent + 1).
  const bool negative = digits[0] == '-';
  std::string mantissa;
  // The loop collects the mantissa digits without the sign and the point; e is never null, because
  // %e always writes an exponent for a finite value.
  for (const char* c = digits + (negative ? 1 : 0); c < e; ++c)
    if (*c != '.') mantissa += *c;
  std::string text = negative ? "-" : "";
  if (exponent >= 0) {
    // exponent + 1 is the number of integer digits, which is at most precision after the test
    // above, so the mantissa always has enough digits. With 123456789.126, %.9e gives
    // "1.234567891e+08": the text becomes "123456789" and the mantissa keeps "1".
    text.append(mantissa, 0, static_cast<size_t>(exponent) + 1);
    mantissa.erase(0, static_cast<size_t>(exponent) + 1);
  } else {
    text += '0';
    // For a value below 1, the zeros between the point and the first significant digit are
    // prepended to the mantissa.
    mantissa.insert(0, static_cast<size_t>(-exponent - 1), '0');
  }
  // The remaining digits are cut or zero-padded to exactly `decimals` places; in the example "1"
  // becomes "10", giving "123456789.10".
  mantissa.resize(static_cast<size_t>(decimals), '0');
  if (decimals > 0) text += '.' + mantissa;
  return text;
}

void String(RFunctionCall& call) {
  if (call.Arg(0).IsString()) {
    // A string argument is returned unchanged.
    call.result = call.Arg(0);
    return;
  }
  SetString(call, FormatReal(call.Real(0)));
}

void StringFormat(RFunctionCall& call) {
  if (call.Arg(0).IsString()) {
    call.result = call.Arg(0);
    return;
  }
  // The decimals are clamped to 0 .. 18, and the width is the second argument rounded.
  // string_format(3.14159, 6, 2) formats "3.14" and pads it to "  3.14".
  int decimals = std::clamp(call.Int(2), 0, 18);
  std::string text = FixedWithPrecision(call.Real(0), decimals, 18);
  int64_t total = RoundToInt64(call.Real(1));
  // The width is checked against the limit before any padding is allocated. A width below the text
  // length never truncates the text.
  if (total > static_cast<int64_t>(kMaxStringLength)) {
    call.Error(kStringTooLong);
    return;
  }
  // Padding is added on the left only, so the number is right-aligned in the field.
  if (total > static_cast<int64_t>(text.size())) text.insert(0, static_cast<size_t>(total) - text.size(), ' ');
  SetString(call, std::move(text));
}

void Chr(RFunctionCall& call) {
  // Only the low 8 bits are kept: chr(321) gives "A" (321 & 0xFF = 65), and chr(-1) gives byte
  // 255.
  const char character = static_cast<char>(call.Int(0) & 0xFF);
  call.result = RValue(std::string_view(&character, 1));
}

void Ord(RFunctionCall& call) {
  const std::string& text = call.Str(0);
  // The first byte is read as unsigned, so the result is 0 .. 255; an empty string gives 0.
  call.result = text.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(text[0]));
}

// --- Strings ---------------------------------------------------------------------

void StringLength(RFunctionCall& call) { call.result = static_cast<double>(call.Str(0).size()); }

void StringPos(RFunctionCall& call) {
  const std::string& sub = call.Str(0);
  // The substring comes first and the text second. An empty substring leaves the result unset;
  // otherwise the position is 1-based, with 0 when the substring is absent.
  if (sub.empty()) return;
  size_t at = call.Str(1).find(sub);
  call.result = at == std::string::npos ? 0.0 : static_cast<double>(at + 1);
}

// Up to `count` bytes from 1-based `index` (below 1 counts as 1).
std::string Copy(const std::string& text, int64_t index, int64_t count) {
  // Moving an index below 1 up to 1 does not shorten the count: Copy("hello", 0, 2) gives "he".
  index = std::max<int64_t>(index, 1);
  if (count <= 0 || index > static_cast<int64_t>(text.size())) return {};
  // substr clips the count at the end of the text: Copy("hello", 4, 10) gives "lo".
  return text.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void StringCopy(RFunctionCall& call) {
  SetString(call, Copy(call.Str(0), RoundToInt64(call.Real(1)), RoundToInt64(call.Real(2))));
}

void StringCharAt(RFunctionCall& call) {
  const std::string& text = call.Str(0);
  // An index past the end gives an empty string instead of an error.
  const int64_t index = std::max<int64_t>(RoundToInt64(call.Real(1)), 1);  // below 1 counts as 1
  const auto at = static_cast<uint64_t>(index - 1);
  call.result = RValue(at < text.size() ? std::string_view(text).substr(at, 1) : std::string_view());
}

void StringDelete(RFunctionCall& call) {
  std::string text = call.Str(0);
  int64_t index = RoundToInt64(call.Real(1));
  int64_t count = RoundToInt64(call.Real(2));
  // An index outside 1 .. length, or a count below 1, leaves the text unchanged; erase clips the
  // count, so ("hello", 2, 10) gives "h".
  if (index >= 1 && index <= static_cast<int64_t>(text.size()) && count > 0) {
    text.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
  }
  SetString(call, std::move(text));
}

void StringInsert(RFunctionCall& call) {
  const std::string& sub = call.Str(0);
  std::string text = call.Str(1);
  // The combined length is checked before the insertion, so no oversized string is built.
  if (sub.size() + text.size() > kMaxStringLength) {
    call.Error(kStringTooLong);
    return;
  }
  // The position is clamped, so out-of-range positions insert at the front or the end: inserting
  // "x" into "abc" at 10 gives "abcx".
  int64_t index = std::clamp<int64_t>(RoundToInt64(call.Real(2)), 1, static_cast<int64_t>(text.size()) + 1);
  text.insert(static_cast<size_t>(index - 1), sub);
  SetString(call, std::move(text));
}

void StringLower(RFunctionCall& call) {
  std::string text = call.Str(0);
  for (char& c : text) {
    // Only ASCII letters change case; every other byte is kept as it is.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  SetString(call, std::move(text));
}

void StringUpper(RFunctionCall& call) {
  std::string text = call.Str(0);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  SetString(call, std::move(text));
}

void StringRepeat(RFunctionCall& call) {
  const std::string& text = call.Str(0);
  int64_t count = RoundToInt64(call.Real(1));
  // A count below 1 or an empty text gives the empty string.
  if (count < 1 || text.empty()) {
    SetString(call, {});
    return;
  }
  // The comparison divides rather than multiplies, so count × length cannot overflow before the
  // test.
  if (static_cast<uint64_t>(count) > kMaxStringLength / text.size()) {
    call.Error(kStringTooLong);
    return;
  }
  SetString(call, RepeatText(text, static_cast<size_t>(count)));
}

template <class Keep>
void Filter(RFunctionCall& call, Keep keep) {
  std::string out;
  for (char c : call.Str(0)) {
    // The kept bytes stay in their original order.
    if (keep(c)) out += c;
  }
  SetString(call, std::move(out));
}

void StringLetters(RFunctionCall& call) { Filter(call, IsLetter); }
void StringDigits(RFunctionCall& call) { Filter(call, IsDigit); }
// string_lettersdigits keeps any byte that is an ASCII letter or digit.
void StringLettersDigits(RFunctionCall& call) { Filter(call, [](char c) { return IsLetter(c) || IsDigit(c); }); }

// Replaces the first (or every) non-overlapping occurrence, left to right;
// an empty pattern leaves the text as it is.
void Replace(RFunctionCall& call, bool every) {
  const std::string& text = call.Str(0);
  const std::string& pattern = call.Str(1);
  const std::string& replacement = call.Str(2);
  if (pattern.empty()) {
    SetString(call, text);
    return;
  }
  std::string out;
  size_t from = 0;
  // The pattern is always searched for in the original text from just past the last match, so
  // matches never overlap and inserted replacements are never searched: replacing every "aa" in
  // "aaa" with "b" gives "ba".
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
    out.append(text, from, at - from).append(replacement);
    from = at + pattern.size();
    // The length is checked after each replacement is appended, before the next search.
    if (out.size() > kMaxStringLength) {
      call.Error(kStringTooLong);
      return;
    }
    // When only the first match is replaced, the loop stops here and the remainder of the text is
    // appended below.
    if (!every) break;
  }
  out.append(text, from, std::string::npos);
  SetString(call, std::move(out));
}

void StringReplace(RFunctionCall& call) { Replace(call, false); }
void StringReplaceAll(RFunctionCall& call) { Replace(call, true); }

void StringCount(RFunctionCall& call) {
  const std::string& pattern = call.Str(0);
  const std::string& text = call.Str(1);
  // The pattern comes first and the text second. An empty pattern leaves the result unset; matches
  // are counted without overlap, so "aa" in "aaaa" counts 2.
  if (pattern.empty()) return;
  int64_t count = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + pattern.size())) {
    ++count;
  }
  call.result = static_cast<double>(count);
}

// --- Geometry --------------------------------------------------------------------

void PointDistance(RFunctionCall& call) {
  double dx = call.Real(2) - call.Real(0);
  double dy = call.Real(3) - call.Real(1);
  call.result = std::sqrt(dx * dx + dy * dy);
}

void PointDirection(RFunctionCall& call) {
  double dx = call.Real(2) - call.Real(0);
  double dy = call.Real(3) - call.Real(1);
  // A vertical line gets exact values: dy > 0 gives 270, dy < 0 gives 90, and the same point gives
  // 0.
  if (dx == 0) {
    call.result = dy > 0 ? 270.0 : (dy == 0 ? 0.0 : 90.0);
    return;
  }
  // atan2 gives degrees in (-180, 180]. Negating the angle turns it the other way, and adding 360
  // keeps it non-negative: (dx, dy) = (1, 1) gives 45 and then 315; (1, -1) gives 45; (-1, 0)
  // gives 180.
  double d = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  call.result = d > 0 ? 360.0 - d : -d;
}

// Within 0.0001 of an integer the result is that integer, so right angles
// give exact zeros.
double Snapped(double value) {
  double nearest = std::nearbyint(value);
  // lengthdir_x(10, 90) computes 10 × cos(π/2) ≈ 6e-16, which snaps to 0. Any result within 0.0001
  // of an integer is snapped, such as 3.00005 to 3.
  return std::fabs(value - nearest) < 0.0001 ? nearest : value;
}

void LengthDirX(RFunctionCall& call) {
  call.result = Snapped(call.Real(0) * std::cos(call.Real(1) * std::numbers::pi / 180.0));
}

void LengthDirY(RFunctionCall& call) {
  // The sine is negated, so lengthdir_y(10, 90) gives -10.
  call.result = Snapped(-call.Real(0) * std::sin(call.Real(1) * std::numbers::pi / 180.0));
}

// Each entry pairs a built-in name with its handler; min3 and max3 reuse Min and Max.
constexpr RFunctionHandler kHandlers[] = {
    {"is_real", IsReal}, {"is_string", IsString},
    {"random", Random}, {"random_range", RandomRange}, {"irandom", IRandom}, {"irandom_range", IRandomRange},
    {"random_set_seed", RandomSetSeed}, {"random_get_seed", RandomGetSeed}, {"randomize", Randomize},
    {"abs", Abs}, {"round", Round}, {"floor", Floor}, {"ceil", Ceil}, {"sign", Sign}, {"frac", Frac},
    {"sqrt", Sqrt}, {"sqr", Sqr}, {"exp", Exp}, {"ln", Ln}, {"log2", Log2}, {"log10", Log10}, {"logn", LogN},
    {"power", Power},
    {"sin", Sin}, {"cos", Cos}, {"tan", Tan}, {"arcsin", ArcSin}, {"arccos", ArcCos}, {"arctan", ArcTan},
    {"arctan2", ArcTan2}, {"degtorad", DegToRad}, {"radtodeg", RadToDeg},
    {"min", Min}, {"max", Max}, {"min3", Min}, {"max3", Max}, {"mean", Mean}, {"median", Median},
    {"choose", Choose},
    {"real", Real}, {"string", String}, {"string_format", StringFormat}, {"chr", Chr}, {"ord", Ord},
    {"string_length", StringLength}, {"string_pos", StringPos}, {"string_copy", StringCopy},
    {"string_char_at", StringCharAt}, {"string_delete", StringDelete}, {"string_insert", StringInsert},
    {"string_lower", StringLower}, {"string_upper", StringUpper}, {"string_repeat", StringRepeat},
    {"string_letters", StringLetters}, {"string_digits", StringDigits},
    {"string_lettersdigits", StringLettersDigits}, {"string_replace", StringReplace},
    {"string_replace_all", StringReplaceAll}, {"string_count", StringCount},
    {"point_distance", PointDistance}, {"point_direction", PointDirection}, {"lengthdir_x", LengthDirX},
    {"lengthdir_y", LengthDirY},
};

}  // namespace

// Dividing the new 32-bit seed by 2^32 gives a value in [0, 1) and advances the shared sequence by
// one step.
double RandomReal(CRuntime& runtime) { return NextSeed(runtime) * (1.0 / 4294967296.0); }

std::string FormatReal(double value) {
  double nearest = std::nearbyint(value);
  // A non-integral value gets 10 significant digits and 2 decimals: 0.5 gives "0.50" and
  // 123456789.126 gives "123456789.10". NaN also takes this path, because NaN never equals itself,
  // and comes out as "NAN".
  if (nearest != value) return FixedWithPrecision(value, 2, 10);
  // An integral value below 9e18 in magnitude, which stays under the int64 limit of about 9.22e18,
  // is written as plain digits with no exponent: 1e15 gives "1000000000000000", and -0.0 gives
  // "0".
  if (std::fabs(nearest) < 9e18) return std::to_string(static_cast<int64_t>(nearest));
  // Larger integral values and the infinities go through Fixed with no decimals, which writes
  // "INF" or "-INF" for the infinities.
  return Fixed(nearest, 0);
}

std::span<const RFunctionHandler> MathHandlers() { return kHandlers; }

}  // namespace brixel::code
