// Date-time values; see System_Date.h.
#include "system/System_Date.h"

#include <langinfo.h>
#include <locale.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace brixel::system {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;
// Day 0 counted from 1 January 1970.
constexpr int64_t kDayZeroFromUnix = -25569;

// Division rounding toward negative infinity: FloorDiv(-1, 400) is -1 where -1 / 400 gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1 January 1970 of a Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years start in March, so January and February count in the year before and the leap day ends
  // the year.
  y -= m <= 2;
  // The calendar repeats in 400-year eras of 146097 days; flooring keeps the year of era
  // non-negative for years before 0.
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Days since 1 March: 1 March gives (153 * 0 + 2) / 5 + 1 - 1 = 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

// The day number and the milliseconds of the day of a value.
void Split(double value, int64_t& day, int64_t& milliseconds) {
  // Infinities, NaN and values beyond a trillion days read as day 0 at midnight, so the integer
  // conversion cannot overflow.
  if (!std::isfinite(value) || std::fabs(value) > 1e12) value = 0;
  const double whole = std::trunc(value);
  day = static_cast<int64_t>(whole);
  // The fraction counts forward from midnight also below zero: -1.25 gives day -1 and 0.25 *
  // 86400000 = 21600000 milliseconds, 6:00.
  milliseconds = std::llround(std::fabs(value - whole) * kMillisecondsPerDay);
  // A fraction that rounds up to a full day is held at the day's last millisecond, so the day
  // never rolls over here.
  if (milliseconds >= kMillisecondsPerDay) milliseconds = kMillisecondsPerDay - 1;
}

int32_t Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

enum class Form { kDate, kTime };

// Fills a struct tm and formats it with the D_FMT or T_FMT pattern of the environment's LC_TIME
// locale, opened as its own locale object. A C, POSIX, unnamed or unopened locale uses `fallback`
// instead.
std::string Format(double value, Form form, const char* fallback) {
  const RDateParts parts = DecodeDateTime(value);
  std::tm tm{};
  tm.tm_year = static_cast<int>(parts.year - 1900);
  tm.tm_mon = static_cast<int>(parts.month - 1);
  tm.tm_mday = static_cast<int>(parts.day);
  tm.tm_hour = static_cast<int>(parts.hour);
  tm.tm_min = static_cast<int>(parts.minute);
  tm.tm_sec = static_cast<int>(parts.second);
  // WeekDay and DayOfYear count from 1, tm_wday and tm_yday from 0.
  tm.tm_wday = static_cast<int>(WeekDay(value) - 1);
  tm.tm_yday = static_cast<int>(DayOfYear(value) - 1);
  // The user's locale without touching the process's.
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  const char* name = locale ? nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale) : "C";
  const bool plain = !name || std::string(name) == "C" || std::string(name) == "POSIX" || std::string(name).empty();
  std::string format = plain || !locale ? fallback : nl_langinfo_l(form == Form::kDate ? D_FMT : T_FMT, locale);
  // Two-digit years say too little about a game's dates.
  for (size_t at = format.find("%y"); at != std::string::npos; at = format.find("%y")) format[at + 1] = 'Y';
  char text[128] = "";
  if (locale) {
    strftime_l(text, sizeof text, format.c_str(), &tm, locale);
    freelocale(locale);
  } else {
    std::strftime(text, sizeof text, format.c_str(), &tm);
  }
  return text;
}

}  // namespace

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t DaysInMonth(int64_t year, int64_t month) {
  static constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Months outside 1..12 have 0 days, so ValidDate rejects every day of them.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ValidDate(int64_t year, int64_t month, int64_t day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool ValidTime(int64_t hour, int64_t minute, int64_t second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

double EncodeDate(int64_t year, int64_t month, int64_t day) {
  return static_cast<double>(DaysFromCivil(year, month, day) - kDayZeroFromUnix);
}

double EncodeTime(int64_t hour, int64_t minute, int64_t second, int64_t millisecond) {
  // 12:00:00 gives 43200000 / 86400000 = 0.5; no part is range-checked here.
  return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / kMillisecondsPerDay;
}

// Before day 0 the time is subtracted: date -1 and time 0.25 give -1.25, which Split reads as day
// -1 at 6:00, where -0.75 would land on day 0.
double CombineDateTime(double date, double time) { return date < 0 ? date - time : date + time; }

RDateParts DecodeDateTime(double value) {
  int64_t day = 0, ms = 0;
  Split(value, day, ms);
  RDateParts parts;
  CivilFromDays(day + kDayZeroFromUnix, parts.year, parts.month, parts.day);
  parts.hour = ms / 3600000;
  parts.minute = ms / 60000 % 60;
  parts.second = ms / 1000 % 60;
  parts.millisecond = ms % 1000;
  return parts;
}

double CurrentDateTime() {
  const auto now = std::chrono::system_clock::now();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // FloorDiv keeps the millisecond remainder in 0..999 also for clock values before 1970.
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm local{};
  // The local wall-clock fields are encoded, so the value is local time, not UTC.
  localtime_r(&seconds, &local);
  return CombineDateTime(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, ms - FloorDiv(ms, 1000) * 1000));
}

double IncrementMonths(double value, int64_t months) {
  int64_t day = 0, ms = 0;
  Split(value, day, ms);
  RDateParts parts = DecodeDateTime(value);
  // Months as one index: 31 January 2024 plus 1 is index 2024 * 12 + 0 + 1, so February 2024, and
  // the day is min(31, 29) = 29.
  const int64_t index = parts.year * 12 + (parts.month - 1) + months;
  const int64_t year = FloorDiv(index, 12), month = index - year * 12 + 1;
  const int64_t new_day = std::min(parts.day, DaysInMonth(year, month));
  return CombineDateTime(EncodeDate(year, month, new_day), static_cast<double>(ms) / kMillisecondsPerDay);
}

int64_t WeekDay(double value) {
  int64_t day = 0, ms = 0;
  Split(value, day, ms);
  // Day 0 gives (6 % 7 + 7) % 7 + 1 = 7, Saturday; the added 7 keeps negative days in range, so
  // day -1 gives 6.
  return (((day + 6) % 7) + 7) % 7 + 1;
}

int64_t DayOfYear(double value) {
  int64_t day = 0, ms = 0;
  Split(value, day, ms);
  const RDateParts parts = DecodeDateTime(value);
  return day - static_cast<int64_t>(EncodeDate(parts.year, 1, 1)) + 1;
}

int64_t IsoWeek(double value) {
  int64_t day = 0, ms = 0;
  Split(value, day, ms);
  // Sunday gives (1 + 5) % 7 + 1 = 7, Monday (2 + 5) % 7 + 1 = 1.
  const int64_t iso_weekday = (WeekDay(value) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
  // The Thursday of the same Monday-based week; its day of the year fixes the number, days 1 to 7
  // giving week 1.
  const double thursday = static_cast<double>(day - iso_weekday + 4);
  return (DayOfYear(thursday) - 1) / 7 + 1;
}

// The day first, then the time of day, which counts forward from midnight
// on every day.
int32_t CompareDateTime(double a, double b) {
  int64_t day_a = 0, ms_a = 0, day_b = 0, ms_b = 0;
  Split(a, day_a, ms_a);
  Split(b, day_b, ms_b);
  // Comparing the reals would misorder negative days: -1.25 (6:00) is the larger real but earlier
  // than -1.5 (12:00).
  return day_a != day_b ? Sign(day_a, day_b) : Sign(ms_a, ms_b);
}

int32_t CompareDate(double a, double b) {
  int64_t day_a = 0, ms_a = 0, day_b = 0, ms_b = 0;
  Split(a, day_a, ms_a);
  Split(b, day_b, ms_b);
  return Sign(day_a, day_b);
}

int32_t CompareTime(double a, double b) {
  int64_t day_a = 0, ms_a = 0, day_b = 0, ms_b = 0;
  Split(a, day_a, ms_a);
  Split(b, day_b, ms_b);
  return Sign(ms_a, ms_b);
}

std::string DateString(double value) { return Format(value, Form::kDate, "%Y-%m-%d"); }
std::string TimeString(double value) { return Format(value, Form::kTime, "%H:%M:%S"); }

std::string DateTimeString(double value) {
  int64_t day = 0, ms = 0;
  Split(value, day, ms);
  // Midnight is judged on the rounded milliseconds.
  return ms == 0 ? DateString(value) : DateString(value) + " " + TimeString(value);
}

}  // namespace brixel::system
