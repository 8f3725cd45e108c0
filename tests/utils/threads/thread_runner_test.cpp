// Work on a few threads: every item runs once, round after round on the same threads, and the first failure of a
// round reaches its caller as it was thrown.
#include "utils/threads/ThreadRunner.h"

#include "utils/os/Road.h"

#include "tests/support/ScopedAffinity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ItemCase {
  size_t items;
  unsigned threads;
};

const ItemCase itemCases[] = {{0, 4}, {1, 1}, {1, 8}, {3, 8}, {100, 1}, {100, 3}, {1000, 8}};

// Every item index was run exactly once.
::testing::AssertionResult eachOnce(const std::vector<std::atomic<int>>& runs) {
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].load() != 1)
      return ::testing::AssertionFailure() << "item " << i << " ran " << runs[i].load() << " times";
  return ::testing::AssertionSuccess();
}

TEST(ThreadRunner, RunsRoundAfterRoundEachItemOnce) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    ThreadRunner runner(threads);
    EXPECT_GE(runner.threads(), 1u);
    EXPECT_LE(runner.threads(), threads);
    // Rounds of every size, small and large, one after the other on the same threads.
    for (int round = 0; round < 40; ++round) {
      const ItemCase& c = itemCases[size_t(round) % std::size(itemCases)];
      std::vector<std::atomic<int>> runs(c.items);
      runner.run(c.items, [&](size_t i) { ++runs[i]; });
      EXPECT_TRUE(eachOnce(runs)) << "round " << round << " on " << threads << " threads";
    }
  }
}

TEST(ThreadRunner, OneShotRunsEveryItemOnce) {
  for (const ItemCase& c : itemCases) {
    std::vector<std::atomic<int>> runs(c.items);
    runOnThreads(c.items, c.threads, [&](size_t i) { ++runs[i]; });
    EXPECT_TRUE(eachOnce(runs)) << c.items << " items on " << c.threads << " threads";
  }
}

TEST(ThreadRunner, TheFailureOfAnItemReachesTheCallerAsThrown) {
  for (const ItemCase& c : itemCases) {
    if (c.items == 0) continue;
    SCOPED_TRACE(testing::Message() << c.items << " items on " << c.threads << " threads");
    ThreadRunner runner(c.threads);
    const size_t failing = c.items / 2;
    try {
      runner.run(c.items, [&](size_t i) {
        if (i == failing) throw std::out_of_range("item " + std::to_string(i));
      });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(std::string(e.what()), "item " + std::to_string(failing));
    }
    // The next round runs whole.
    std::vector<std::atomic<int>> runs(c.items);
    runner.run(c.items, [&](size_t i) { ++runs[i]; });
    EXPECT_TRUE(eachOnce(runs));
  }
}

TEST(ThreadRunner, AfterAFailureTheThreadsTakeNoMoreItems) {
  ThreadRunner runner(4);
  std::atomic<size_t> ran{0};
  // Each thread stops at its own failure, if not before: one item each at most, and one exception out.
  EXPECT_THROW(runner.run(1000,
                          [&](size_t i) {
                            ++ran;
                            throw std::runtime_error("item " + std::to_string(i));
                          }),
               std::runtime_error);
  EXPECT_GE(ran.load(), 1u);
  EXPECT_LE(ran.load(), runner.threads());
}

// The small stack holds what the formatting threads put on it, a few kilobytes of locals at a time.
TEST(ThreadRunner, TheStackHoldsSomeHundredKilobytes) {
  ThreadRunner runner(3);
  std::atomic<size_t> sum{0};
  // Each item waits for all the others, so each runs on a thread of its own.
  std::latch all(runner.threads());
  runner.run(runner.threads(), [&](size_t) {
    volatile char locals[256 << 10];
    for (size_t i = 0; i < sizeof locals; i += 4096) locals[i] = static_cast<char>(i >> 12);
    size_t total = 0;
    for (size_t i = 0; i < sizeof locals; i += 4096) total += static_cast<unsigned char>(locals[i]);
    sum += total;
    all.arrive_and_wait();
  });
  EXPECT_EQ(runner.threads(), 3u);
  EXPECT_EQ(sum.load(), runner.threads() * (63u * 64u / 2u));
}

// The host's work on the calling thread, our rounds beside it on the other threads: the caller sees beside's round
// done while it is still at work.
TEST(ThreadRunner, BesideRunsItsRoundsWhileTheCallerWorks) {
  ThreadRunner runner(3);
  std::vector<std::atomic<int>> runs(100);
  std::latch besideDone(1);
  bool callerSawIt = false;
  runner.runBeside(
      [&] {
        besideDone.wait();
        callerSawIt = true;
      },
      [&] {
        runner.run(runs.size(), [&](size_t i) { ++runs[i]; });
        besideDone.count_down();
      });
  EXPECT_TRUE(callerSawIt);
  EXPECT_TRUE(eachOnce(runs));
}

// Without other threads, beside runs after the caller's work.
TEST(ThreadRunner, BesideRunsAfterTheCallerOnOneThread) {
  ThreadRunner runner(1);
  std::vector<std::string> order;
  runner.runBeside([&] { order.push_back("caller"); },
                   [&] {
                     runner.run(2, [](size_t) {});
                     order.push_back("beside");
                   });
  EXPECT_EQ(order, (std::vector<std::string>{"caller", "beside"}));
}

// The caller's failure reaches it, else beside's, once both sides ended (on one thread, beside does not start after
// the caller failed); the runner's next round runs whole.
TEST(ThreadRunner, AFailureBesideTheCallerReachesItOnceBothEnded) {
  struct Case {
    bool callerFails;
    bool besideFails;
    const char* reaching;
  };
  for (const unsigned threads : {1u, 3u})
    for (const Case& c :
         {Case{true, false, "caller"}, Case{false, true, "beside item 7"}, Case{true, true, "caller"}}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << c.reaching);
      ThreadRunner runner(threads);
      std::atomic<int> ended{0};
      try {
        runner.runBeside(
            [&] {
              ++ended;
              if (c.callerFails) throw std::runtime_error("caller");
            },
            [&] {
              ++ended;
              runner.run(10, [&](size_t i) {
                if (c.besideFails && i == 7) throw std::runtime_error("beside item 7");
              });
            });
        ADD_FAILURE() << "nothing thrown";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.reaching);
      }
      EXPECT_EQ(ended.load(), threads == 1 && c.callerFails ? 1 : 2);
      std::vector<std::atomic<int>> runs(50);
      runner.run(runs.size(), [&](size_t i) { ++runs[i]; });
      EXPECT_TRUE(eachOnce(runs));
    }
}

}  // namespace

// Every job sizes its threads by one rule: one for a small job, one more for each further share of items, never
// more than the useful threads.
TEST(ThreadRunner, AJobTakesAThreadForEachShareOfItemsUpToTheUsefulOnes) {
  const unsigned useful = usefulRunnerThreads();
  ASSERT_GE(useful, 1u);
  ASSERT_LE(useful, maxRunnerThreads);
  struct Case {
    uint64_t items;
    uint64_t perThread;
    unsigned threads;
  };
  for (const Case& c : {Case{0, 100, 1}, Case{99, 100, 1}, Case{100, 100, 1}, Case{250, 100, std::min(2u, useful)},
                        Case{uint64_t(1) << 40, 100, useful}, Case{5, 0, std::min(5u, useful)}}) {
    EXPECT_EQ(runnerThreadsFor(c.items, c.perThread), c.threads) << c.items << " / " << c.perThread;
  }
}

// A process held to fewer processors (taskset, a cpuset) takes no more threads than it may run on, and the threads it
// starts, which inherit the mask, count the same.
TEST(ThreadRunner, UsefulThreadsAreTheProcessorsTheThreadMayRunOn) {
  if (!OS::linuxRoad()) GTEST_SKIP() << "POSIX has no affinity: the POSIX road takes the processors there are";
  for (const unsigned processors : {1u, 2u}) {
    testsupport::ScopedAffinity held(processors);
    ASSERT_GT(held.processors(), 0u);
    if (held.processors() < processors) continue;
    EXPECT_EQ(usefulRunnerThreads(), processors);
    EXPECT_EQ(runnerThreadsFor(uint64_t(1) << 40, 1), processors);
    unsigned seenByAStartedThread = 0;
    std::thread([&] { seenByAStartedThread = usefulRunnerThreads(); }).join();
    EXPECT_EQ(seenByAStartedThread, processors);
  }
}
