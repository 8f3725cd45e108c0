// Ctrl-C in hostsim: the signal reaches the plug-in's running threads as the host's request to stop.
#include "tools/hostsim/StopRequest.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/host/C4DThread.h"

namespace {

// A plug-in thread that reports whether the host asked it to stop by the time it begins.
class WorkThread : public C4DThread {
 public:
  ~WorkThread() override { End(TRUE); }
  void Main() override { askedToStop = TestBreak() != FALSE; }
  const CHAR* GetThreadName() override { return "work"; }
  std::atomic<bool> askedToStop{false};
};

TEST(StopRequestTest, CtrlCAsksTheRunningThreadsToStop) {
  stopOnInterrupt();
  WorkThread thread;
  // The thread is running (its Main waits for the hold to end) when the signal comes.
  HostHoldThreads(true);
  ASSERT_TRUE(thread.Start());
  EXPECT_FALSE(stopRequested());
  ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
  // The signal is taken on hostsim's own thread; the flag turns once the threads were told.
  while (!stopRequested()) std::this_thread::yield();
  HostHoldThreads(false);
  thread.Wait();
  EXPECT_TRUE(thread.askedToStop.load());
  // A road that comes to its end after the stop says nothing of how it went: the stop is what it says.
  EXPECT_FALSE(endUnlessStopped());
  EXPECT_TRUE(stopRequested());
}

}  // namespace
