/*
 * Reads the system clocks and turns their values into dates, stamps and durations. Calendar output
 * goes through toLocalTime, which fills a tm owned by the caller, so concurrent callers share no
 * conversion buffer. The forms without a time argument pass getSecsSince1970 to the ones that take
 * it.
 */
#include "utils/system/Clock.h"

#include <sys/time.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <limits>

static std::atomic<int64_t> gClockCount{0};
static std::atomic<bool> gClockInitialised{false};

void clockInit() {
  gClockCount = 0;
  gClockInitialised = true;
}

int64_t getSecsSince1970() { return static_cast<int64_t>(std::time(nullptr)); }

static bool toLocalTime(int64_t secsSince1970, std::tm& out) {
  const time_t t = static_cast<time_t>(secsSince1970);
  return localtime_r(&t, &out) != nullptr;
}

void getDayMonthYear(int64_t secsSince1970, int& day, int& month, int& year) {
  std::tm local;
  // tm_year counts from 1900, so this bound keeps the addition below within int.
  if (!toLocalTime(secsSince1970, local) || local.tm_year > std::numeric_limits<int>::max() - 1900) return;
  day = local.tm_mday;
  month = local.tm_mon;
  year = local.tm_year + 1900;
}

void getCurrentDayMonthYear(int& day, int& month, int& year) { getDayMonthYear(getSecsSince1970(), day, month, year); }

double getCurTimeRealSec() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 0.000001;
}

namespace {

double cpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

std::string getAsciiTime() { return getAsciiTime(getSecsSince1970()); }

std::string getAsciiTime(int64_t secsSince1970) {
  std::tm local;
  // The two fields index the name tables, so a value outside them gives the empty string instead
  // of a read past the end.
  if (!toLocalTime(secsSince1970, local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
      local.tm_mon > 11)
    return std::string();

  // asctime's own layout, formatted here so that no year can overrun the fixed 26-byte buffer that
  // asctime_r writes into, and without the line end it appends.
  static const char* const dayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buffer[64];
  // The width in %3d supplies the blank before the day, so day 6 gets two. The year is widened
  // before 1900 is added, which keeps a large tm_year from overflowing int.
  std::snprintf(buffer, sizeof(buffer), "%.3s %.3s%3d %.2d:%.2d:%.2d %lld", dayNames[local.tm_wday],
                monthNames[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(local.tm_year) + 1900);
  return buffer;
}

std::string getDurationString(int seconds) {
  if (seconds < 0) return "0 s";
  // 3605 gives 1 hour with 5 left over, hence 0 minutes and 5 seconds; zero minutes are dropped,
  // zero seconds are printed.
  const int hours = seconds / 3600;
  const int minutes = (seconds % 3600) / 60;
  const int rest = seconds % 60;

  std::string text;
  if (hours != 0) text += std::to_string(hours) + " h, ";
  if (minutes > 0) text += std::to_string(minutes) + " m, ";
  text += std::to_string(rest) + " s";
  return text;
}
