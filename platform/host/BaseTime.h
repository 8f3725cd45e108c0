// A point in document time, held in seconds.
#pragma once

#include "platform/host/HostTypes.h"

#include <cmath>

class BaseTime {
 public:
  constexpr BaseTime() = default;
  constexpr explicit BaseTime(LReal seconds) : seconds_(seconds) {}
  // The time of a frame at the given frame rate.
  constexpr BaseTime(LONG frame, LONG fps) : seconds_(fps > 0 ? LReal(frame) / LReal(fps) : 0.0) {}

  constexpr LReal Get() const { return seconds_; }
  // The time as a fraction numerator / denominator; the stand-in keeps seconds, so the denominator is 1.
  constexpr LReal GetNominator() const { return seconds_; }
  constexpr LReal GetDenominator() const { return 1.0; }
  // The frame this time falls on, rounded to the nearest frame as the host does for display.
  LONG GetFrame(LReal fps) const { return LONG(std::floor(seconds_ * fps + 0.5)); }

  constexpr bool operator==(const BaseTime& o) const = default;
  constexpr auto operator<=>(const BaseTime& o) const = default;

 private:
  LReal seconds_ = 0.0;
};
