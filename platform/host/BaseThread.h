// The host's handle of a thread it runs plug-in code on (a render, the update of an editor image): the plug-in
// only asks whether the user wants it to stop.
#pragma once

#include "platform/host/HostTypes.h"

#include <atomic>

class BaseThread {
 public:
  Bool TestBreak() const { return breakRequested_.load() ? TRUE : FALSE; }

  // Host side: the user asks the thread to stop; a thread that starts again begins without that request.
  void HostRequestBreak() { breakRequested_ = true; }
  void HostClearBreak() { breakRequested_ = false; }

 private:
  std::atomic<bool> breakRequested_{false};
};
