#include "utils/threads/TaskRunnerThread.h"

#include <cxxabi.h>
#include <exception>
#include <iostream>

#include "utils/threads/Task.h"
#include "utils/threads/TaskManager.h"

namespace Zorvan {

namespace {

// A task that throws must still be deleted and counted as finished, or every later wait on the manager would
// hang and the worker would be lost to the pool.
void runTaskCatchingEverything(Task* task, size_t threadIndex) {
  try {
    task->run(threadIndex);
  } catch (abi::__forced_unwind&) {
    throw;  // cancellation must unwind the thread
  } catch (const std::exception& e) {
    std::cerr << "Exception escaped a task's run(): " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "Exception escaped a task's run(): unknown exception" << std::endl;
  }
}

}  // namespace

TaskRunnerThread::TaskRunnerThread(TaskManager* manager, size_t threadIndex)
    : MyThread(), manager_(manager), threadIndex_(threadIndex) {}

void TaskRunnerThread::run() {
  while (Task* task = manager_->dequeueTask()) {
    runTaskCatchingEverything(task, threadIndex_);
    delete task;
    manager_->taskFinished();
  }
}

}  // namespace Zorvan
