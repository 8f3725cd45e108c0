// A render the host runs: its parameters (resolution and the rectangle being rendered), the status line and
// progress it shows, and the user's break. The render itself runs on a thread of the host's; tests and hostsim
// read what it showed and break it from outside, or from a hook that runs at each break test on the render's
// own thread.
#pragma once

#include "platform/host/String.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// The parameters of a render: the whole image's size and the rectangle (inclusive pixel bounds) rendered.
struct RenderParameters {
  LONG xResolution = 0;
  LONG yResolution = 0;
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

class RenderJob {
 public:
  explicit RenderJob(const RenderParameters& parameters, bool hasParameters = true);
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;

  // Null for a render that has no parameter record.
  const RenderParameters* GetParameters() const { return hasParameters_ ? &parameters_ : nullptr; }
  void SetStatusText(const String& text);
  // 0 to 1.
  void SetProgress(Real fraction);
  // TRUE once the user broke the render.
  Bool TestBreak();

  // Host side.
  void HostBreak() { break_ = true; }
  // Runs at every break test, with the number of earlier tests, on the thread that tests.
  void HostOnBreakTest(std::function<void(LONG)> hook) { onBreakTest_ = std::move(hook); }
  // Runs with each status text as the render sets it, on the render's thread; set it before the render starts.
  void HostOnStatusText(std::function<void(const String&)> hook) { onStatusText_ = std::move(hook); }
  std::vector<String> HostStatusTexts() const;
  std::vector<Real> HostProgress() const;
  LONG HostBreakTests() const { return breakTests_.load(); }

 private:
  RenderParameters parameters_;
  bool hasParameters_;
  std::atomic<bool> break_{false};
  std::atomic<LONG> breakTests_{0};
  std::function<void(LONG)> onBreakTest_;
  std::function<void(const String&)> onStatusText_;
  mutable std::mutex mutex_;
  std::vector<String> statusTexts_;
  std::vector<Real> progress_;
};
