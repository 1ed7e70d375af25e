// Dates and times, the clipboard and sleep.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "code/Code_Arguments.h"
#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "platform/Platform_Clipboard.h"
#include "system/Function_File.h"
#include "system/Function_File_Internal.h"
#include "system/System_Date.h"

namespace brixel::system {

using code::TextArgument;

namespace {

using code::RFunctionCall;
using code::RFunctionHandler;

// A count argument: rounded, ties to even; nonsense counts as 0.
int64_t Count(const RFunctionCall& call, int32_t i) {
  // With NaN, 2.5 gives 2, 3.5 gives 4 and NaN gives 0.
  const double value = std::nearbyint(call.Real(i));
  // Anything of 1e15 or more in size also becomes 0. This keeps the value far inside int64, so the
  // later multiplications by 12, 7 or 86400 cannot overflow.
  return std::isfinite(value) && std::fabs(value) < 1e15 ? static_cast<int64_t>(value) : 0;
}

// Truncates toward zero. A date-time keeps its day in the whole part and its time in the fraction,
// so -1.25 gives -1, and TimeOf then gives -0.25.
double Whole(double value) { return std::trunc(value); }

void CurrentDateTimeOf(RFunctionCall& call) { call.result = CurrentDateTime(); }
void CurrentDate(RFunctionCall& call) { call.result = Whole(CurrentDateTime()); }
void CurrentTime(RFunctionCall& call) {
  const double now = CurrentDateTime();
  call.result = now - Whole(now);
}

void CreateDateTime(RFunctionCall& call) {
  const int64_t y = Count(call, 0), mo = Count(call, 1), d = Count(call, 2);
  const int64_t h = Count(call, 3), mi = Count(call, 4), s = Count(call, 5);
  // All six parts must be valid, or the result is 0.0 rather than a partly built date-time.
  call.result = ValidDate(y, mo, d) && ValidTime(h, mi, s) ? CombineDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s)) : 0.0;
}
void CreateDate(RFunctionCall& call) {
  const int64_t y = Count(call, 0), mo = Count(call, 1), d = Count(call, 2);
  call.result = ValidDate(y, mo, d) ? EncodeDate(y, mo, d) : 0.0;
}
void CreateTime(RFunctionCall& call) {
  const int64_t h = Count(call, 0), mi = Count(call, 1), s = Count(call, 2);
  call.result = ValidTime(h, mi, s) ? EncodeTime(h, mi, s) : 0.0;
}
void ValidDateTimeOf(RFunctionCall& call) {
  // The result is a truth value; one invalid part makes the whole check false.
  call.result = ValidDate(Count(call, 0), Count(call, 1), Count(call, 2)) &&
                ValidTime(Count(call, 3), Count(call, 4), Count(call, 5));
}
void ValidDateOf(RFunctionCall& call) { call.result = ValidDate(Count(call, 0), Count(call, 1), Count(call, 2)); }
void ValidTimeOf(RFunctionCall& call) { call.result = ValidTime(Count(call, 0), Count(call, 1), Count(call, 2)); }

template <int64_t Months>
void IncMonths(RFunctionCall& call) { call.result = IncrementMonths(call.Real(0), Count(call, 1) * Months); }
template <int64_t Days>
void IncDays(RFunctionCall& call) { call.result = call.Real(0) + static_cast<double>(Count(call, 1) * Days); }
template <int64_t PerDay>
void IncParts(RFunctionCall& call) {
  const double k = static_cast<double>(PerDay);
  // Scales to the unit, adds the count, and scales back. For hours, 10.5 plus 6 is (252 + 6) / 24
  // = 10.75.
  call.result = (call.Real(0) * k + static_cast<double>(Count(call, 1))) / k;
}

template <int64_t RDateParts::*Part>
void GetPart(RFunctionCall& call) { call.result = static_cast<double>(DecodeDateTime(call.Real(0)).*Part); }
void GetWeek(RFunctionCall& call) { call.result = static_cast<double>(IsoWeek(call.Real(0))); }
void GetWeekday(RFunctionCall& call) { call.result = static_cast<double>(WeekDay(call.Real(0))); }
void GetDayOfYear(RFunctionCall& call) { call.result = static_cast<double>(DayOfYear(call.Real(0))); }
// Hours, minutes or seconds since the start of the year.
template <int64_t PerDay>
void GetOfYear(RFunctionCall& call) {
  const RDateParts parts = DecodeDateTime(call.Real(0));
  // Counts seconds since 00:00 on the first day of the year. Day 2 at 01:30:00 gives 86400 + 5400
  // = 91800.
  const int64_t seconds = (DayOfYear(call.Real(0)) - 1) * 86400 + parts.hour * 3600 + parts.minute * 60 + parts.second;
  // Integer division by the unit's seconds truncates, so 91800 / 3600 gives 25 hours, not 25.5.
  call.result = static_cast<double>(seconds / (86400 / PerDay));
}

// Uses the absolute difference, so the order of the two arguments does not matter.
double DaySpan(const RFunctionCall& call) { return std::fabs(call.Real(0) - call.Real(1)); }
// The span in units of Numerator / Denominator days.
template <int64_t Numerator, int64_t Denominator>
void SpanIn(RFunctionCall& call) {
  // Divides the days by Numerator / Denominator days. Years use 365.25 days, so 730.5 days gives
  // 2; months use 30.4375 days. The result is not rounded.
  call.result = DaySpan(call) * static_cast<double>(Denominator) / static_cast<double>(Numerator);
}

template <int32_t (*Compare)(double, double)>
void CompareOf(RFunctionCall& call) { call.result = Compare(call.Real(0), call.Real(1)); }

void DateOf(RFunctionCall& call) { call.result = Whole(call.Real(0)); }
void TimeOf(RFunctionCall& call) { call.result = call.Real(0) - Whole(call.Real(0)); }

template <std::string (*Form)(double)>
void StringOf(RFunctionCall& call) { call.result = code::RValue(Form(call.Real(0))); }

void DaysInMonthOf(RFunctionCall& call) {
  const RDateParts parts = DecodeDateTime(call.Real(0));
  // The month's length comes from the decoded year and month, so a leap year changes February's
  // answer.
  call.result = static_cast<double>(DaysInMonth(parts.year, parts.month));
}
void DaysInYearOf(RFunctionCall& call) { call.result = IsLeapYear(DecodeDateTime(call.Real(0)).year) ? 366 : 365; }
void LeapYearOf(RFunctionCall& call) { call.result = IsLeapYear(DecodeDateTime(call.Real(0)).year); }
// True when the argument's date compares equal to the current one under CompareDate.
void IsToday(RFunctionCall& call) { call.result = CompareDate(call.Real(0), CurrentDateTime()) == 0; }

// --- Clipboard -------------------------------------------------------------------------------

platform::IClipboard& Clipboard(RFunctionCall& call) {
  // The clipboard is made on first use and kept in the runtime's CFiles, so later calls reuse it.
  CFiles& files = Files(call.runtime);
  if (!files.clipboard) files.clipboard = platform::CreateClipboard();
  return *files.clipboard;
}
void ClipboardHasText(RFunctionCall& call) { call.result = Clipboard(call).HasText(); }
void ClipboardGetText(RFunctionCall& call) { call.result = code::RValue(Clipboard(call).Text()); }
// The argument goes through TextArgument, so non-string values are turned into text before being
// set.
void ClipboardSetText(RFunctionCall& call) { Clipboard(call).SetText(TextArgument(call, 0)); }

// --- Waiting ----------------------------------------------------------------------------------

// Waits the given milliseconds (at most a day; nothing for less than 1)
// through the frame host, and no longer once the run is asked to stop.
void Sleep(RFunctionCall& call) {
  // Rounded first, so 1500.4 waits 1500 ms and 0.6 rounds to 1, which still waits.
  const double ms = std::nearbyint(call.Real(0));
  if (ms < 1) return;
  platform::IFrameHost& host = call.runtime.FrameHost();
  // A host that cannot wait now returns at once, without waiting at all.
  if (!host.WaitPossible("sleep")) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(std::min(ms, 86400000.0)));
  // A host that hands over for a frame at a time is asked again until the time is up.
  for (;;) {
    // The time left is worked out again from the fixed end each round, so the total wait does not
    // grow by the time spent between the host's returns.
    const int64_t left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
    if (left <= 0 || !host.Wait(left)) return;
  }
}

// Maps the date and clipboard script names to their handlers. The year, month and week variants
// come from templates with the fitting numbers.
constexpr RFunctionHandler kDates[] = {
    {"date_current_datetime", CurrentDateTimeOf},
    {"date_current_date", CurrentDate},
    {"date_current_time", CurrentTime},
    {"date_create_datetime", CreateDateTime},
    {"date_create_date", CreateDate},
    {"date_create_time", CreateTime},
    {"date_valid_datetime", ValidDateTimeOf},
    {"date_valid_date", ValidDateOf},
    {"date_valid_time", ValidTimeOf},
    {"date_inc_year", IncMonths<12>},
    {"date_inc_month", IncMonths<1>},
    {"date_inc_week", IncDays<7>},
    {"date_inc_day", IncDays<1>},
    {"date_inc_hour", IncParts<24>},
    {"date_inc_minute", IncParts<1440>},
    {"date_inc_second", IncParts<86400>},
    {"date_get_year", GetPart<&RDateParts::year>},
    {"date_get_month", GetPart<&RDateParts::month>},
    {"date_get_day", GetPart<&RDateParts::day>},
    {"date_get_hour", GetPart<&RDateParts::hour>},
    {"date_get_minute", GetPart<&RDateParts::minute>},
    {"date_get_second", GetPart<&RDateParts::second>},
    {"date_get_week", GetWeek},
    {"date_get_weekday", GetWeekday},
    {"date_get_day_of_year", GetDayOfYear},
    {"date_get_hour_of_year", GetOfYear<24>},
    {"date_get_minute_of_year", GetOfYear<1440>},
    {"date_get_second_of_year", GetOfYear<86400>},
    {"date_year_span", SpanIn<36525, 100>},
    {"date_month_span", SpanIn<304375, 10000>},
    {"date_week_span", SpanIn<7, 1>},
    {"date_day_span", SpanIn<1, 1>},
    {"date_hour_span", SpanIn<1, 24>},
    {"date_minute_span", SpanIn<1, 1440>},
    {"date_second_span", SpanIn<1, 86400>},
    {"date_compare_datetime", CompareOf<CompareDateTime>},
    {"date_compare_date", CompareOf<CompareDate>},
    {"date_compare_time", CompareOf<CompareTime>},
    {"date_date_of", DateOf},
    {"date_time_of", TimeOf},
    {"date_datetime_string", StringOf<DateTimeString>},
    {"date_date_string", StringOf<DateString>},
    {"date_time_string", StringOf<TimeString>},
    {"date_days_in_month", DaysInMonthOf},
    {"date_days_in_year", DaysInYearOf},
    {"date_leap_year", LeapYearOf},
    {"date_is_today", IsToday},
    {"clipboard_has_text", ClipboardHasText},
    {"clipboard_get_text", ClipboardGetText},
    {"clipboard_set_text", ClipboardSetText},
};

// Sleep is kept in its own table so that it can be registered apart from the date functions.
constexpr RFunctionHandler kWaiting[] = {
    {"sleep", Sleep},
};

}  // namespace

}  // namespace brixel::system

namespace brixel::code {

std::span<const RFunctionHandler> DateHandlers() { return system::kDates; }
// Each list is handed out as a span over its table, not as a copy.
std::span<const RFunctionHandler> SleepHandlers() { return system::kWaiting; }

}  // namespace brixel::code
