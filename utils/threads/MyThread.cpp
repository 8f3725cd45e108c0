#include "utils/threads/MyThread.h"

#include <cerrno>
#include <cxxabi.h>
#include <exception>
#include <iostream>

namespace {

// A thread body has nobody to report to, so whatever escapes it is written to standard error rather than
// taking the whole process down.
void reportEscapedException(const std::string& message) {
  std::cerr << "Exception escaped a thread's run(): " << message << std::endl;
}

// Gives back the reference the thread took for itself; the last holder deletes the object.
void releaseThreadReference(MyThread* thread) {
  if (thread->decRefCount() == 0) delete thread;
}

}  // namespace

MyThread::MyThread() = default;

MyThread::~MyThread() {
  if (thread_ != pthread_t{} && !joined_.load()) pthread_detach(thread_);
}

std::string MyThread::creationFailureMessage(int errorCode) {
  switch (errorCode) {
    case EAGAIN:
      return "Thread creation failed.  (EAGAIN)";
    case EINVAL:
      return "Thread creation failed.  (EINVAL)";
    case EPERM:
      return "Thread creation failed.  (EPERM)";
    default:
      return "Thread creation failed.  (Error code: " + std::to_string(errorCode) + ")";
  }
}

void MyThread::launch() {
  // This reference belongs to the running thread.
  incRefCount();
  pthread_t handle{};
  const int result = pthread_create(&handle, nullptr, &MyThread::threadFunction, this);
  if (result != 0) {
    // No thread will ever give this reference back. The caller still owns the object, so it is not deleted
    // here even if the count returns to zero.
    decRefCount();
    throw MyThreadExcep(creationFailureMessage(result));
  }
  // The new thread may already be running, but it cannot delete the object while the caller's reference
  // keeps it alive, and the count's lock orders this store before any later destructor.
  thread_ = handle;
}

void MyThread::join() {
  joined_.store(true);
  pthread_join(thread_, nullptr);
}

void MyThread::setPriority(int /*priority*/) {
  throw MyThreadExcep("Can't change thread priority after creation on Linux or OS X");
}

void* MyThread::threadFunction(void* argument) {
  MyThread* thread = static_cast<MyThread*>(argument);
  try {
    thread->run();
  } catch (abi::__forced_unwind&) {
    // Thread cancellation and pthread_exit unwind through here and must not be swallowed.
    releaseThreadReference(thread);
    throw;
  } catch (const MyThreadExcep& e) {
    reportEscapedException(e.what());
  } catch (const std::exception& e) {
    reportEscapedException(e.what());
  } catch (...) {
    reportEscapedException("unknown exception");
  }
  releaseThreadReference(thread);
  return nullptr;
}
