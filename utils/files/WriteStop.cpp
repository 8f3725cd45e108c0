/*
 * Keeps one process-wide flag, never cleared; relaxed order suffices because it publishes no other
 * data.
 */
#include "utils/files/WriteStop.h"

#include <atomic>

namespace {

std::atomic<bool> gRequested{false};

}  // namespace

namespace WriteStop {

void request() { gRequested.store(true, std::memory_order_relaxed); }

bool requested() { return gRequested.load(std::memory_order_relaxed); }

}  // namespace WriteStop
