#include "platform/host/Random.h"

#include "platform/host/HostState.h"

Real Random::Get01() {
  Real scripted = 0.0f;
  if (HostState::get().nextScriptedRandom(scripted)) return scripted;
  state_ = state_ * 1664525u + 1013904223u;
  // The top 24 bits, so every value is exact as a 32-bit real and below 1.
  return Real(state_ >> 8) / Real(1u << 24);
}
