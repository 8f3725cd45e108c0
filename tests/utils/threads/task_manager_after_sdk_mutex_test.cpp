// The task manager is one class however it is reached: here the SDK's mutex handle (which every scene header
// brings) is declared before the task manager's header, and a manager built in this file must be the one its
// own code builds and runs.
#include "utils/threads/ZorvanMutex.h"

#include "utils/threads/TaskManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "utils/threads/Task.h"

namespace {

class CountingTask : public Zorvan::Task {
 public:
  explicit CountingTask(std::atomic<int>& runs) : runs_(runs) {}
  void run(size_t) override { ++runs_; }

 private:
  std::atomic<int>& runs_;
};

TEST(TaskManagerAfterSdkMutexTest, ManagerBuiltHereRunsItsTasks) {
  std::atomic<int> runs{0};
  Zorvan::TaskManager manager(3);
  EXPECT_EQ(manager.getNumThreads(), 3u);
  for (int i = 0; i < 10; ++i) manager.addTask(new CountingTask(runs));
  manager.waitForTasksToComplete();
  EXPECT_EQ(runs.load(), 10);
  EXPECT_TRUE(manager.areAllTasksComplete());
}

}  // namespace
