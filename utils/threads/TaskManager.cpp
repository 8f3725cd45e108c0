#include "utils/threads/TaskManager.h"

#include "utils/system/PlatformUtils.h"
#include "utils/threads/Task.h"
#include "utils/threads/TaskRunnerThread.h"

namespace Zorvan {

TaskManager::TaskManager(size_t numThreads) {
  if (numThreads == ONE_THREAD_PER_PROCESSOR)
    numThreads = static_cast<size_t>(PlatformUtils::getNumLogicalProcessors());
  threads_.resize(numThreads);
  for (size_t i = 0; i < numThreads; ++i) {
    threads_[i] = new TaskRunnerThread(this, i);
    try {
      threads_[i]->launch();
    } catch (...) {
      // The destructor will not run for a half-built manager, so the workers already running are stopped
      // here, before the members they use go away.
      stopAndJoinWorkers(i);
      throw;
    }
  }
}

TaskManager::~TaskManager() {
  stopAndJoinWorkers(threads_.size());
  // Only a manager without workers can get here with tasks left; it owns them, so they are deleted unrun.
  for (Task* task : queue_.takeAll()) delete task;
}

void TaskManager::stopAndJoinWorkers(size_t numLaunched) {
  // The queue is first in, first out: every task queued before these stop signals still runs, and each worker
  // stops at the first null it takes.
  for (size_t i = 0; i < numLaunched; ++i) queue_.enqueue(nullptr);
  for (size_t i = 0; i < numLaunched; ++i) threads_[i]->join();
  threads_.clear();
}

void TaskManager::addTask(Task* task) {
  {
    Lock lock(mutex_);
    ++numUnfinishedTasks_;
  }
  // The manager's lock is released first: no two of the pool's locks are ever held together.
  try {
    queue_.enqueue(task);
  } catch (...) {
    // Not queued, so never run: it must not be waited for, and it is the manager's to delete.
    delete task;
    taskFinished();
    throw;
  }
}

void TaskManager::waitForTasksToComplete() {
  Lock lock(mutex_);
  while (numUnfinishedTasks_ != 0) tasksDone_.wait(mutex_, true, 0.0);
}

bool TaskManager::areAllTasksComplete() {
  Lock lock(mutex_);
  return numUnfinishedTasks_ == 0;
}

Task* TaskManager::dequeueTask() { return queue_.dequeue(); }

void TaskManager::taskFinished() {
  {
    Lock lock(mutex_);
    --numUnfinishedTasks_;
  }
  tasksDone_.notifyAll();
}

}  // namespace Zorvan
