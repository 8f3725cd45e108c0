// A host thread for plug-in work, on std::thread. Derived classes provide Main and should End() the
// thread in their own destructor, since Main must not outlive the object it runs on.
#pragma once

#include "platform/host/BaseThread.h"
#include "platform/host/HostTypes.h"

#include <atomic>
#include <mutex>
#include <thread>

class C4DThread {
 public:
  C4DThread() = default;
  C4DThread(const C4DThread&) = delete;
  C4DThread& operator=(const C4DThread&) = delete;
  virtual ~C4DThread();

  // Starts Main on a new thread; FALSE while the thread still runs.
  Bool Start();
  // As the plug-in starts its threads: in the background, with the host's priority and flags.
  Bool Start(Bool background, LONG priority, LONG flags);
  // Asks Main to stop (TestBreak turns TRUE) and, with wait, waits for it.
  void End(Bool wait = TRUE);
  // Waits until Main has returned.
  void Wait();
  Bool IsRunning() const { return running_.load() ? TRUE : FALSE; }
  // TRUE once End was called or TestDBreak answers TRUE; Main polls it.
  Bool TestBreak() { return base_.TestBreak() || TestDBreak() ? TRUE : FALSE; }
  // The host's handle of this thread, for the host's calls that Main makes (its break turns with End's).
  BaseThread* Get() { return &base_; }

  virtual void Main() = 0;
  virtual const CHAR* GetThreadName() = 0;
  // An extra break condition of the derived class.
  virtual Bool TestDBreak() { return FALSE; }

 private:
  std::thread thread_;
  std::mutex joinMutex_;
  std::atomic<bool> running_{false};
  BaseThread base_;
};

// Host side. While held, threads that start wait before their Main, so that a modal dialog can take the
// inputs scripted for it while its thread has surely not ended yet.
void HostHoldThreads(bool hold);
// Host side: the user asks the host to stop what runs (Escape, or Ctrl-C in hostsim): every thread whose Main
// has not returned is asked to end (TestBreak turns TRUE), without waiting for it.
void HostBreakThreads();
// Host side: blocks until no C4DThread runs any more (their Main has returned).
void HostWaitForThreads();
