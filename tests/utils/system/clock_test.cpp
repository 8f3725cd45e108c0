/*
 * Checks the text of durations and dates, the calendar fields of a time, and the agreement between
 * the ways of reading the current time. The calendar tests run in a fixture that sets the zone to
 * UTC beforehand, and some switch to a second zone midway to show that results are local.
 */
#include "utils/system/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace {

// Calendar results depend on the local time zone; each test fixes it and restores the old one.
class ClockInZone : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    // Copied at once, because the following setenv may invalidate the pointer from getenv.
    if (hadZone_) oldZone_ = old;
    setZone("UTC");
  }
  void TearDown() override {
    if (hadZone_)
      setenv("TZ", oldZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void setZone(const char* zone) {
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed variable.
    tzset();
  }

 private:
  // Tells an unset TZ from an empty one, which mean different zones and are restored differently.
  bool hadZone_ = false;
  std::string oldZone_;
};

struct DurationCase {
  int seconds;
  const char* text;
};

class DurationStrings : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationStrings, ReadAsHoursMinutesSeconds) {
  EXPECT_EQ(getDurationString(GetParam().seconds), GetParam().text);
}

// Hours and minutes that are zero are left out, seconds stay, and negative input counts as zero.
// Hours do not roll over into days: 90061 is 25 * 3600 + 60 + 1.
INSTANTIATE_TEST_SUITE_P(Clock, DurationStrings,
                         testing::Values(DurationCase{3725, "1 h, 2 m, 5 s"}, DurationCase{3605, "1 h, 5 s"},
                                         DurationCase{59, "59 s"}, DurationCase{0, "0 s"}, DurationCase{-5, "0 s"},
                                         DurationCase{60, "1 m, 0 s"}, DurationCase{3600, "1 h, 0 s"},
                                         DurationCase{86399, "23 h, 59 m, 59 s"},
                                         DurationCase{90061, "25 h, 1 m, 1 s"}));

TEST_F(ClockInZone, AsciiTimeHasTheAsctimeFormWithoutLineEnd) {
  EXPECT_EQ(getAsciiTime(116989432), "Sun Sep 16 01:03:52 1973");
  EXPECT_EQ(getAsciiTime(0), "Thu Jan  1 00:00:00 1970");  // the day is padded to two places by a blank

  // In a POSIX zone string the number is what must be added to local time to get UTC, so EST5 lies
  // five hours behind and time 0 falls on the evening before.
  setZone("EST5");
  EXPECT_EQ(getAsciiTime(0), "Wed Dec 31 19:00:00 1969");

  const std::string now = getAsciiTime();
  EXPECT_EQ(now.size(), 24u);
  EXPECT_EQ(now.find('\n'), std::string::npos);
}

TEST_F(ClockInZone, AsciiTimeOfAnUnconvertibleTimeIsEmpty) {
  // The year of such a time does not fit the int in struct tm, so the conversion fails.
  EXPECT_EQ(getAsciiTime(std::numeric_limits<int64_t>::max()), "");
}

TEST_F(ClockInZone, DayMonthYearCountsMonthsFromZero) {
  struct Case {
    int64_t secs;
    int day, month, year;
  };
  // Two cases are the last second of a month and of a year: one second more than 1233446399 is 1
  // February 2009.
  const Case cases[] = {
      {0, 1, 0, 1970}, {1233446399, 31, 0, 2009}, {116989432, 16, 8, 1973}, {1704067199, 31, 11, 2023}};
  for (const Case& c : cases) {
    // -1 is no valid day or month, so a field left unset would show.
    int day = -1, month = -1, year = -1;
    getDayMonthYear(c.secs, day, month, year);
    EXPECT_EQ(day, c.day) << c.secs;
    EXPECT_EQ(month, c.month) << c.secs;
    EXPECT_EQ(year, c.year) << c.secs;
  }

  setZone("EST5");
  int day = -1, month = -1, year = -1;
  getDayMonthYear(0, day, month, year);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(month, 11);
  EXPECT_EQ(year, 1969);
}

TEST_F(ClockInZone, CurrentDateAndTimesAgree) {
  const int64_t before = getSecsSince1970();
  const double real = getCurTimeRealSec();
  int day = -1, month = -1, year = -1;
  getCurrentDayMonthYear(day, month, year);
  const int64_t after = getSecsSince1970();

  EXPECT_GE(real, static_cast<double>(before));
  // Whole seconds are cut off, so the real time may lie up to a second past after.
  EXPECT_LT(real, static_cast<double>(after + 1));

  int expectedDay = -1, expectedMonth = -1, expectedYear = -1;
  getDayMonthYear(after, expectedDay, expectedMonth, expectedYear);
  // Dividing by 86400 gives the day number in UTC, which matches the local day because the fixture
  // set that zone.
  if (before / 86400 == after / 86400)  // not across midnight
  {
    EXPECT_EQ(day, expectedDay);
    EXPECT_EQ(month, expectedMonth);
    EXPECT_EQ(year, expectedYear);
  }
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_GE(month, 0);
  EXPECT_LE(month, 11);
  EXPECT_GE(year, 1970);
}

}  // namespace
