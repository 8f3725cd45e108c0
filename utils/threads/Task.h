// A job for the task pool.
//
// Once added to a Zorvan::TaskManager the manager owns the task: a worker runs it once and deletes it through the
// virtual destructor.
#pragma once

#include <cstddef>

namespace Zorvan {

class Task {
 public:
  Task();
  virtual ~Task();

  // threadIndex is the index of the worker running the task, from 0 to the manager's thread count - 1, so
  // tasks can keep per-worker scratch data without locking.
  virtual void run(size_t threadIndex) = 0;
};

// Tasks run on the renderer library's workers too (the blur of an image it holds): the record is its virtual
// table alone.
static_assert(sizeof(Task) == sizeof(void*));

}  // namespace Zorvan
