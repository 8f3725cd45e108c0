#include "utils/threads/TaskManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/ThreadSleep.h"
#include "utils/threads/MyThread.h"
#include "utils/system/PlatformUtils.h"
#include "utils/threads/Task.h"

namespace {

// Counts, per task id, how often it ran and whether it was deleted, and every worker index seen.
struct TaskLog {
  explicit TaskLog(size_t numTasks) : runs(numTasks), deletions(numTasks) {}

  std::vector<std::atomic<int>> runs;
  std::vector<std::atomic<int>> deletions;
  std::atomic<int> totalDeletions{0};
  std::atomic<size_t> highestThreadIndex{0};

  int totalRuns() const {
    int total = 0;
    for (const std::atomic<int>& r : runs) total += r.load();
    return total;
  }
};

class CountingTask : public Zorvan::Task {
 public:
  CountingTask(TaskLog& log, size_t id) : log_(log), id_(id) {}
  ~CountingTask() override {
    ++log_.deletions[id_];
    ++log_.totalDeletions;
  }

  void run(size_t threadIndex) override {
    size_t seen = log_.highestThreadIndex.load();
    while (threadIndex > seen && !log_.highestThreadIndex.compare_exchange_weak(seen, threadIndex)) {
    }
    ++log_.runs[id_];
  }

 private:
  TaskLog& log_;
  size_t id_;
};

class ThrowingTask : public CountingTask {
 public:
  using CountingTask::CountingTask;
  void run(size_t threadIndex) override {
    CountingTask::run(threadIndex);
    throw std::runtime_error("task failed");
  }
};

struct PoolCase {
  size_t threads;
  size_t tasks;
};

class TaskManagerRuns : public testing::TestWithParam<PoolCase> {};

TEST_P(TaskManagerRuns, EveryTaskRunsAndIsDeletedOnceBeforeTheWaitReturns) {
  const auto [numThreads, numTasks] = GetParam();
  TaskLog log(numTasks);
  Zorvan::TaskManager manager(numThreads);
  EXPECT_EQ(manager.getNumThreads(), numThreads);

  // Two passes, as a caller that waits between passes over the same manager would do.
  const size_t firstPass = numTasks / 2;
  for (size_t id = 0; id < firstPass; ++id) manager.addTask(new CountingTask(log, id));
  manager.waitForTasksToComplete();
  EXPECT_EQ(log.totalDeletions.load(), int(firstPass));
  for (size_t id = firstPass; id < numTasks; ++id) manager.addTask(new CountingTask(log, id));
  manager.waitForTasksToComplete();

  EXPECT_TRUE(manager.areAllTasksComplete());
  EXPECT_EQ(log.totalRuns(), int(numTasks));
  EXPECT_EQ(log.totalDeletions.load(), int(numTasks));
  for (size_t id = 0; id < numTasks; ++id) {
    EXPECT_EQ(log.runs[id].load(), 1) << "task " << id;
    EXPECT_EQ(log.deletions[id].load(), 1) << "task " << id;
  }
  EXPECT_LT(log.highestThreadIndex.load(), numThreads);
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndTasks, TaskManagerRuns,
                         testing::Values(PoolCase{1, 0}, PoolCase{1, 40}, PoolCase{2, 1}, PoolCase{2, 300},
                                         PoolCase{3, 1000}, PoolCase{8, 57}),
                         [](const testing::TestParamInfo<PoolCase>& info) {
                           return std::to_string(info.param.threads) + "threads_" + std::to_string(info.param.tasks) +
                                  "tasks";
                         });

TEST(TaskManager, WaitWithNoTasksReturnsAtOnce) {
  Zorvan::TaskManager manager(2);
  EXPECT_TRUE(manager.areAllTasksComplete());
  manager.waitForTasksToComplete();
}

// Opened once; tasks that wait on it keep their workers busy until then.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void waitUntilOpen() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

class GatedTask : public CountingTask {
 public:
  GatedTask(TaskLog& log, size_t id, Gate& gate) : CountingTask(log, id), gate_(gate) {}
  void run(size_t threadIndex) override {
    gate_.waitUntilOpen();
    CountingTask::run(threadIndex);
  }

 private:
  Gate& gate_;
};

// Every worker is held by a gated task, so the other tasks are still queued when the manager starts to go away
// (the gate opens once this thread sleeps in the manager's destructor); every one of them must still run before the
// workers stop.
TEST(TaskManager, DestructionRunsTheTasksStillQueued) {
  constexpr size_t numThreads = 2, numTasks = 200;
  TaskLog log(numTasks);
  Gate gate;
  std::thread opener;
  {
    Zorvan::TaskManager manager(numThreads);
    for (size_t id = 0; id < numTasks; ++id)
      manager.addTask(id < numThreads ? new GatedTask(log, id, gate) : new CountingTask(log, id));
    EXPECT_FALSE(manager.areAllTasksComplete());
    EXPECT_EQ(log.totalRuns(), 0);
    opener = std::thread([&gate, self = testsupport::currentThreadId()] {
      testsupport::awaitAsleep(self, [] { return false; });
      gate.open();
    });
  }
  opener.join();
  EXPECT_EQ(log.totalRuns(), int(numTasks));
  EXPECT_EQ(log.totalDeletions.load(), int(numTasks));
  for (size_t id = 0; id < numTasks; ++id) EXPECT_EQ(log.runs[id].load(), 1) << "task " << id;
}

TEST(TaskManager, ThrowingTaskIsStillDeletedAndCountedAndTheWorkerCarriesOn) {
  TaskLog log(3);
  Zorvan::TaskManager manager(1);
  manager.addTask(new CountingTask(log, 0));
  manager.addTask(new ThrowingTask(log, 1));
  manager.addTask(new CountingTask(log, 2));
  manager.waitForTasksToComplete();
  EXPECT_EQ(log.totalRuns(), 3);
  EXPECT_EQ(log.totalDeletions.load(), 3);
}

TEST(TaskManager, DefaultsToOneWorkerPerLogicalProcessor) {
  Zorvan::TaskManager manager(Zorvan::TaskManager::ONE_THREAD_PER_PROCESSOR);
  EXPECT_EQ(manager.getNumThreads(), size_t(PlatformUtils::getNumLogicalProcessors()));
  EXPECT_EQ(Zorvan::TaskManager::ONE_THREAD_PER_PROCESSOR, ~size_t(0));
}

// Without workers nothing runs, but the manager still owns what was added and deletes it when it goes away.
TEST(TaskManager, ManagerWithoutWorkersDeletesItsTasksUnrun) {
  TaskLog log(2);
  {
    Zorvan::TaskManager manager(0);
    EXPECT_EQ(manager.getNumThreads(), 0u);
    manager.addTask(new CountingTask(log, 0));
    manager.addTask(new CountingTask(log, 1));
    EXPECT_FALSE(manager.areAllTasksComplete());
  }
  EXPECT_EQ(log.totalRuns(), 0);
  EXPECT_EQ(log.totalDeletions.load(), 2);
}

// With thread creation made impossible (every default thread stack is too large to map), the constructor
// reports the failure and leaves nothing behind: the worker that could not start is deleted.
TEST(TaskManager, WorkerThatCannotStartFailsTheConstructor) {
  pthread_attr_t saved;
  pthread_getattr_default_np(&saved);
  pthread_attr_t huge;
  pthread_attr_init(&huge);
  pthread_attr_setstacksize(&huge, size_t(1) << 62);
  pthread_setattr_default_np(&huge);
  pthread_attr_destroy(&huge);
  try {
    Zorvan::TaskManager manager(2);
    ADD_FAILURE() << "the constructor should have failed";
  } catch (const MyThreadExcep& e) {
    EXPECT_EQ(e.what(), "Thread creation failed.  (EAGAIN)");
  }
  pthread_setattr_default_np(&saved);
  pthread_attr_destroy(&saved);
}

}  // namespace
