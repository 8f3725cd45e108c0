/*
 * Records what a render reports, under a mutex so that other threads can read copies meanwhile.
 */
#include "platform/host/RenderJob.h"

RenderJob::RenderJob(const RenderParameters& parameters, bool hasParameters)
    : parameters_(parameters), hasParameters_(hasParameters) {}

void RenderJob::SetStatusText(const String& text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    statusTexts_.push_back(text);
  }
  // Called after the lock is released, so the hook can itself call HostStatusTexts without
  // deadlock.
  if (onStatusText_) onStatusText_(text);
}

void RenderJob::SetProgress(Real fraction) {
  std::lock_guard<std::mutex> lock(mutex_);
  progress_.push_back(fraction);
}

Bool RenderJob::TestBreak() {
  const LONG count = breakTests_.fetch_add(1);
  // Runs before the flag is read, so a HostBreak from the hook ends this very test.
  if (onBreakTest_) onBreakTest_(count);
  return break_.load() ? TRUE : FALSE;
}

std::vector<String> RenderJob::HostStatusTexts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return statusTexts_;
}

std::vector<Real> RenderJob::HostProgress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return progress_;
}
