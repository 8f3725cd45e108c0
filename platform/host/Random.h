// The host's random generator: a fixed sequence for each seed, unless the harness scripts the values.
#pragma once

#include "platform/host/HostTypes.h"

class Random {
 public:
  void Init(ULONG seed) { state_ = seed; }
  // A value in [0, 1).
  Real Get01();
  // A value in [-1, 1).
  Real Get11() { return Get01() * 2.0f - 1.0f; }

 private:
  ULONG state_ = 0;
};
