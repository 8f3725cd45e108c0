// Wall-clock time, the calendar date and readable time stamps and durations.
//
// Calendar values are in the local time zone and are computed with the re-entrant conversions, so any thread may call
// these.
#pragma once

#include <cstdint>
#include <string>

// Resets the clock module's process-wide count and marks the module initialised.
void clockInit();

// Seconds since 1 January 1970.
int64_t getSecsSince1970();

// For the current local time: day of the month 1 to 31, month counted from 0 (0 is January), year in full.
// The outputs are left unchanged when the time cannot be converted.
void getCurrentDayMonthYear(int& day, int& month, int& year);
// The same for a time given in seconds since 1970.
void getDayMonthYear(int64_t secsSince1970, int& day, int& month, int& year);

// Wall-clock seconds since 1970 with microsecond resolution.
double getCurTimeRealSec();

// The CPU time the calling thread has used, in seconds: work done on one thread is measured by it where the wall
// clock would also count the time other processes of a loaded machine took.
double threadCpuSeconds();
// The CPU time every thread of the process has used so far (the system's work for it included), in seconds.
double processCpuSeconds();

// The local time in the 24-character asctime form ("Sun Sep 16 01:03:52 1973") without a line end; the empty
// string when the time cannot be converted to local time.
std::string getAsciiTime();
std::string getAsciiTime(int64_t secsSince1970);

// "1 h, 2 m, 5 s", "1 h, 5 s", "1 m, 0 s", "59 s"; a negative count gives "0 s".
std::string getDurationString(int seconds);
