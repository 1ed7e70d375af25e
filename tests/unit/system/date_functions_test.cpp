// Dates and times, the clipboard, as game code calls them.
#include <gtest/gtest.h>

#include "code/runtime_env.h"
#include "system/System_Date.h"

namespace brixel::system {
namespace {

TEST(Dates, Calendar) {
  // Day numbers count from 30 December 1899 as 0, so 1 January 1900 is 2, and an invalid date such
  // as 30 February yields 0. Whole results print as integers and others with two decimals (0.50).
  // Stepping by months or years holds the day at the month's end and keeps the time of day.
  // Weekdays run from 1 for Sunday, and the three week cases match ISO 8601 numbering.
  struct Case {
    const char* expression;
    const char* result;
  } cases[] = {
      {"date_create_date(2004, 2, 30)", "0"},
      {"date_valid_date(2004, 2, 29)", "1"},
      {"date_valid_date(1900, 2, 29)", "0"},
      {"date_valid_datetime(2000, 1, 1, 24, 0, 0)", "0"},
      {"date_create_date(1899, 12, 30)", "0"},
      {"date_create_date(1900, 1, 1)", "2"},
      {"date_create_date(2000, 1, 1)", "36526"},
      {"date_create_time(12, 0, 0)", "0.50"},
      {"date_get_day(date_inc_month(date_create_date(2004, 1, 31), 1))", "29"},
      {"date_get_month(date_inc_month(date_create_date(2004, 1, 31), -2))", "11"},
      {"date_get_day(date_inc_year(date_create_date(2004, 2, 29), 1))", "28"},
      {"date_get_hour(date_inc_month(date_create_datetime(2004, 1, 31, 18, 0, 0), 1))", "18"},
      {"date_hour_span(date_create_date(2010, 5, 1), date_create_date(2010, 5, 1) + 0.5)", "12"},
      {"date_year_span(0, 365.25)", "1"},
      {"date_compare_date(date_create_datetime(2010, 5, 1, 1, 0, 0), date_create_datetime(2010, 5, 1, 23, 0, 0))", "0"},
      {"date_compare_datetime(date_create_datetime(2010, 5, 1, 1, 0, 0), date_create_datetime(2010, 5, 1, 23, 0, 0))", "-1"},
      {"date_compare_time(date_create_datetime(2011, 5, 1, 1, 0, 0), date_create_datetime(2010, 5, 1, 0, 59, 59))", "1"},
      {"date_get_weekday(date_create_date(2024, 3, 3))", "1"},   // a Sunday
      {"date_get_weekday(date_create_date(1899, 12, 30))", "7"}, // a Saturday
      {"date_get_week(date_create_date(2021, 1, 3))", "53"},     // belongs to 2020's last week
      {"date_get_week(date_create_date(2024, 12, 30))", "1"},
      {"date_get_week(date_create_date(2015, 12, 31))", "53"},
      {"date_get_day_of_year(date_create_date(2024, 12, 31))", "366"},
      {"date_get_hour_of_year(date_create_datetime(2024, 1, 2, 3, 0, 0))", "27"},
      {"date_get_second_of_year(date_create_datetime(2024, 1, 1, 0, 1, 5))", "65"},
      {"date_get_second(date_create_datetime(2024, 1, 1, 0, 1, 59))", "59"},
      {"date_days_in_month(date_create_date(2100, 2, 1))", "28"},
      {"date_days_in_year(date_create_date(2000, 6, 1))", "366"},
      {"date_leap_year(date_create_date(1900, 6, 1))", "0"},
      {"date_get_day(-1.25) + date_get_hour(-1.25)", "35"},  // 29 December 1899, 6:00
      {"date_inc_hour(0.5, 6)", "0.75"},
      {"date_inc_week(10, 2)", "24"},
      {"date_time_of(2.25)", "0.25"},
      {"date_date_of(2.75)", "2"},
      {"date_is_today(date_current_date())", "1"},
      {"date_is_today(date_current_date() - 1)", "0"},
      {"date_date_string(date_create_date(2024, 2, 29))", "2024-02-29"},
      {"date_datetime_string(date_create_datetime(2024, 2, 29, 13, 5, 9))", "2024-02-29 13:05:09"},
      {"date_datetime_string(date_create_date(2024, 2, 29))", "2024-02-29"},
  };
  // The C locale is set for the loop so number and date text does not depend on the machine's
  // settings.
  setenv("LC_ALL", "C", 1);
  for (const Case& c : cases) {
    // Each case gets a fresh runtime, so no state carries over. Run returns the debug output with
    // each message ending in a newline.
    code::testing::RuntimeFixture game;
    EXPECT_EQ(game.Run("show_debug_message(string(" + std::string(c.expression) + "))"), c.result + std::string("\n"))
        << c.expression;
  }
  unsetenv("LC_ALL");
}

// Without a window system the clipboard is the runtime's own store: it starts empty, reports no
// text, and then returns what clipboard_set_text stored.
TEST(Clipboard, HeadlessKeepsItsOwn) {
  code::testing::RuntimeFixture game;
  EXPECT_EQ(game.Run(R"(
    show_debug_message(string(clipboard_has_text()) + "[" + clipboard_get_text() + "]");
    clipboard_set_text("copied");
    show_debug_message(string(clipboard_has_text()) + clipboard_get_text());
  )"),
            "0[]\n1copied\n");
}

}  // namespace
}  // namespace brixel::system
