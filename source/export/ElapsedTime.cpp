#include "source/export/ElapsedTime.h"

#include "c4d.h"

#include <cmath>

String formatElapsedTime(LONG startMs, Bool secondsOnly) {
  // Unsigned difference: a clock that wrapped around still gives the time between the readings.
  const LONG ms = LONG(ULONG(GeGetTimer()) - ULONG(startMs));
  const Real t = Real(double(ms) / 1000.0);
  if (secondsOnly) return RealToString(t, -1, 3) + String(" s");
  const LONG minutes = LONG(std::floor(t / 60.0f));
  const Real seconds = std::fmod(t, 60.0f);
  return LongToString(minutes) + String(" m, ") + RealToString(seconds, -1, 3) + String(" s");
}
