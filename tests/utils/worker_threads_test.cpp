// Worker threads run one body each, on threads of their own, and are all waited for.
#include "utils/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

TEST(WorkerThreads, EachStartedThreadRunsTheBodyOnceAndIsWaitedFor) {
  struct Case {
    unsigned first, second;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {3, 2}};
  for (const Case& c : cases) {
    std::mutex mutex;
    std::set<std::thread::id> ids;
    std::atomic<unsigned> runs{0};
    {
      WorkerThreads workers([&] {
        {
          std::lock_guard<std::mutex> lock(mutex);
          ids.insert(std::this_thread::get_id());
        }
        ++runs;
      });
      EXPECT_EQ(workers.start(c.first), c.first);
      EXPECT_EQ(workers.start(c.second), c.second);
      EXPECT_EQ(workers.running(), size_t(c.first + c.second));
      workers.joinAll();
      EXPECT_EQ(workers.running(), 0u);
      EXPECT_EQ(runs.load(), c.first + c.second);
      EXPECT_EQ(ids.size(), size_t(c.first + c.second));
      EXPECT_EQ(ids.count(std::this_thread::get_id()), 0u);
      // Started again after the join, and waited for when the workers go.
      EXPECT_EQ(workers.start(1), 1u);
    }
    EXPECT_EQ(runs.load(), c.first + c.second + 1);
  }
}

// The small stack holds what the formatting threads put on it, a few kilobytes of locals at a time.
TEST(WorkerThreads, TheStackHoldsSomeHundredKilobytes) {
  std::atomic<size_t> sum{0};
  {
    WorkerThreads workers([&] {
      volatile char locals[256 << 10];
      for (size_t i = 0; i < sizeof locals; i += 4096) locals[i] = static_cast<char>(i >> 12);
      size_t total = 0;
      for (size_t i = 0; i < sizeof locals; i += 4096) total += static_cast<unsigned char>(locals[i]);
      sum += total;
    });
    ASSERT_EQ(workers.start(2), 2u);
  }
  EXPECT_EQ(sum.load(), 2u * (63u * 64u / 2u));
}

}  // namespace
