#include "utils/threads/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/ThreadSleep.h"
#include "utils/threads/Condition.h"
#include "utils/threads/ZorvanMutex.h"

namespace {

// A second thread can take the mutex only after the owner has released it as often as it acquired it.
template <class MutexType>
void recursiveLockingHoldsUntilLastRelease() {
  MutexType mutex;
  std::atomic<bool> otherGotIt{false};
  std::atomic<pid_t> otherId{0};
  mutex.acquire();
  mutex.acquire();
  std::thread other([&] {
    otherId = testsupport::currentThreadId();
    mutex.acquire();
    otherGotIt = true;
    mutex.release();
  });
  mutex.release();
  // Still held once: the other thread goes to sleep waiting for it.
  EXPECT_TRUE(testsupport::awaitAsleep(testsupport::awaitThreadId(otherId), [&] { return otherGotIt.load(); }));
  EXPECT_FALSE(otherGotIt.load());
  mutex.release();
  other.join();
  EXPECT_TRUE(otherGotIt.load());
}

TEST(Mutex, IsRecursive) {
  recursiveLockingHoldsUntilLastRelease<Mutex>();
  recursiveLockingHoldsUntilLastRelease<Zorvan::Mutex>();
}

TEST(Mutex, ScopedLocksNest) {
  Zorvan::Mutex sdkMutex;
  Mutex mutex;
  {
    Zorvan::Lock outer(sdkMutex);
    Zorvan::Lock inner(sdkMutex);
    Lock plainOuter(mutex);
    Lock plainInner(mutex);
  }
  std::thread([&] {
    Zorvan::Lock sdkAgain(sdkMutex);
    Lock again(mutex);
  }).join();
}

TEST(Condition, DeadlineCarriesNanosecondsIntoSeconds) {
  struct Case {
    long sec;
    long usec;
    double wait;
    long deadlineSec;
    long deadlineNsec;
  };
  const Case cases[] = {
      {10, 700000, 2.5, 13, 200000000},  // 12 whole seconds and 1.2 s of nanoseconds, one second carried
      {10, 0, 0.0, 10, 0},
      {5, 250000, 1.25, 6, 500000000},
      {0, 999999, 0.000001, 1, 0},
  };
  for (const Case& c : cases) {
    timeval now{c.sec, c.usec};
    const timespec deadline = Condition::deadlineAfter(now, c.wait);
    EXPECT_EQ(deadline.tv_sec, c.deadlineSec) << c.wait;
    EXPECT_NEAR(deadline.tv_nsec, c.deadlineNsec, 1000) << c.wait;
    EXPECT_LE(deadline.tv_nsec, 999999999L);
  }
}

TEST(Condition, TimedWaitWithoutSignalReturnsFalse) {
  Mutex mutex;
  Condition condition;
  Lock lock(mutex);
  EXPECT_FALSE(condition.wait(mutex, false, 0.02));
}

TEST(Condition, WaitsAreWokenByNotifyAllEvenAfterReset) {
  for (bool forever : {true, false}) {
    Mutex mutex;
    Condition condition;
    condition.resetToFalse();
    std::atomic<bool> waiting{false};
    bool woken = false;
    std::thread waiter([&] {
      Lock lock(mutex);
      waiting = true;
      woken = condition.wait(mutex, forever, 30.0);
    });
    while (!waiting) std::this_thread::yield();
    {
      // The waiter holds the mutex until it is inside its wait, so this notification cannot be missed.
      Lock lock(mutex);
      condition.notifyAll();
    }
    waiter.join();
    EXPECT_TRUE(woken) << (forever ? "infinite wait" : "timed wait");
  }
}

}  // namespace
