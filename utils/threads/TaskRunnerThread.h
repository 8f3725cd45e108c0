// One worker of a Zorvan::TaskManager.
//
// It takes tasks from the manager's queue, runs and deletes them, until it takes the stop signal (a null task).
#pragma once

#include <cstddef>

#include "utils/threads/MyThread.h"

namespace Zorvan {

class TaskManager;

class TaskRunnerThread : public MyThread {
 public:
  TaskRunnerThread(TaskManager* manager, size_t threadIndex);

  void run() override;

 private:
  TaskManager* manager_;  // not owned; the manager joins its workers before it goes away
  size_t threadIndex_;
};

}  // namespace Zorvan
