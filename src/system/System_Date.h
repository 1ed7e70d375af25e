// Date-times as games count them: a real whose integer part is the number
// of days since 30 December 1899 (day 0) and whose fraction is the part of
// the day gone by (0.5 is noon). Before day 0 the integer part is negative
// and the fraction still counts forward from midnight: -1.25 is 29 December
// 1899 at 6:00. The calendar is the Gregorian one, also before its time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brixel::system {

struct RDateParts {
  int64_t year = 1899, month = 12, day = 30;
  int64_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool ValidDate(int64_t year, int64_t month, int64_t day);
bool ValidTime(int64_t hour, int64_t minute, int64_t second);
bool IsLeapYear(int64_t year);
int64_t DaysInMonth(int64_t year, int64_t month);

// The day number of a valid date, and the fraction of a valid time.
double EncodeDate(int64_t year, int64_t month, int64_t day);
double EncodeTime(int64_t hour, int64_t minute, int64_t second, int64_t millisecond = 0);
// A day number and a time fraction as one value (the time counting forward
// also before day 0).
double CombineDateTime(double date, double time);
RDateParts DecodeDateTime(double value);

// The local clock now.
double CurrentDateTime();

// The same day `months` months later (earlier when negative), moved back to
// the month's last day when that day does not exist; the time stays.
double IncrementMonths(double value, int64_t months);
// 1 (Sunday) to 7 (Saturday).
int64_t WeekDay(double value);
// The ISO 8601 week number, 1 to 53.
int64_t IsoWeek(double value);
int64_t DayOfYear(double value);

// -1, 0 or 1; date-times within a millisecond are the same.
int32_t CompareDateTime(double a, double b);
int32_t CompareDate(double a, double b);
int32_t CompareTime(double a, double b);

// The text forms in the user's locale (LC_TIME, LC_ALL, LANG); without
// one, ISO forms: "2024-02-29" and "13:05:09".
std::string DateString(double value);
std::string TimeString(double value);
// The date, and the time unless it is midnight.
std::string DateTimeString(double value);

}  // namespace brixel::system
