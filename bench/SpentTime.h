// The wall time and the CPU time of all the process's threads that a piece of work spends, added up over runs.
#pragma once

#include <chrono>

#include "utils/system/Clock.h"

struct Spent {
  double wall = 0.0;
  double cpu = 0.0;

  void add(double moreWall, double moreCpu) {
    wall += moreWall;
    cpu += moreCpu;
  }
  void add(const Spent& more) { add(more.wall, more.cpu); }
};

// What one run of body spends.
template <class Body>
Spent spentOn(Body body) {
  const double cpu = processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  body();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processCpuSeconds() - cpu};
}
