// A fixed pool of worker threads fed from one first-in, first-out queue of tasks.
//
// Callers add tasks, which the manager owns from then on, and wait until every added task has run and been deleted.
#pragma once

#include <cstddef>
#include <vector>

#include "utils/threads/Condition.h"
#include "utils/threads/Mutex.h"
#include "utils/refcounting/Reference.h"
#include "utils/threads/ThreadSafeQueue.h"

namespace Zorvan {

class Task;
class TaskRunnerThread;

class TaskManager {
 public:
  // Passed as the thread count: one worker per logical processor.
  static constexpr size_t ONE_THREAD_PER_PROCESSOR = ~static_cast<size_t>(0);

  // Starts numThreads workers. Throws MyThreadExcep when one cannot be started, after stopping the others.
  explicit TaskManager(size_t numThreads = ONE_THREAD_PER_PROCESSOR);
  // Every task queued before destruction still runs; then the workers stop and are joined.
  ~TaskManager();
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // Takes ownership of the task; when it cannot be queued (no memory), deletes it and throws.
  void addTask(Task* task);
  void waitForTasksToComplete();
  bool areAllTasksComplete();
  size_t getNumThreads() const { return threads_.size(); }

  // Used by the workers: blocks until a task (or the null stop signal) is queued.
  Task* dequeueTask();
  // Used by the workers once a task has run and been deleted.
  void taskFinished();

 private:
  void stopAndJoinWorkers(size_t numLaunched);

  Condition tasksDone_;
  // The utility layer's mutex held inline, named in full: inside this namespace a plain Mutex would be the SDK's
  // handle wherever a scene header comes first, and the class would have two layouts in one program.
  ::Mutex mutex_;  // guards numUnfinishedTasks_ only
  int numUnfinishedTasks_ = 0;
  ThreadSafeQueue<Task*> queue_;
  std::vector<Reference<TaskRunnerThread>> threads_;
};

// The renderer library hands its own manager to the blur of an image it holds, so the record is shared with it.
static_assert(sizeof(TaskManager) == 232 && alignof(TaskManager) == 8);

}  // namespace Zorvan
