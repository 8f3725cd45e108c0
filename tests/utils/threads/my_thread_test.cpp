#include "utils/threads/MyThread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "utils/refcounting/Reference.h"

namespace {

// What a test thread reports back: whether run() started and finished, and how often and on which thread the
// object was destroyed. Everything is read and written under one mutex, so the test needs no sleeps.
class ThreadEvents {
 public:
  void markStarted() {
    set([this] { started_ = true; });
  }
  void markFinished() {
    set([this] { finished_ = true; });
  }
  void markDestroyed(bool runHadFinished) {
    set([&] {
      ++destructions_;
      destroyedOn_ = std::this_thread::get_id();
      destroyedAfterRun_ = runHadFinished;
    });
  }
  void release() {
    set([this] { released_ = true; });
  }

  void waitUntilStarted() {
    waitFor([this] { return started_; });
  }
  void waitUntilReleased() {
    waitFor([this] { return released_; });
  }
  void waitUntilDestroyed() {
    waitFor([this] { return destructions_ > 0; });
  }

  int destructions() {
    std::lock_guard lock(mutex_);
    return destructions_;
  }
  bool finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  bool destroyedAfterRun() {
    std::lock_guard lock(mutex_);
    return destroyedAfterRun_;
  }
  std::thread::id destroyedOn() {
    std::lock_guard lock(mutex_);
    return destroyedOn_;
  }

 private:
  template <class F>
  void set(F change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  template <class P>
  void waitFor(P predicate) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, predicate);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool released_ = false;
  bool finished_ = false;
  bool destroyedAfterRun_ = false;
  int destructions_ = 0;
  std::thread::id destroyedOn_;
};

// A thread whose run() blocks until the test releases it. It shares ownership of its events, because a thread
// that deletes itself may still be inside them when the test has seen what it waited for and returned.
class GatedThread : public MyThread {
 public:
  explicit GatedThread(std::shared_ptr<ThreadEvents> events) : events_(std::move(events)) {}
  ~GatedThread() override { events_->markDestroyed(events_->finished()); }

  void run() override {
    events_->markStarted();
    events_->waitUntilReleased();
    events_->markFinished();
  }

 private:
  std::shared_ptr<ThreadEvents> events_;
};

class ThrowingThread : public GatedThread {
 public:
  using GatedThread::GatedThread;
  void run() override {
    GatedThread::run();
    throw std::runtime_error("thread body failed");
  }
};

TEST(MyThread, DeletesItselfWhenLastOutsideReferenceIsDroppedWhileRunning) {
  auto events = std::make_shared<ThreadEvents>();
  Reference<GatedThread> thread(new GatedThread(events));
  thread->launch();
  events->waitUntilStarted();
  EXPECT_EQ(thread->getRefCount(), 2);  // ours and the running thread's

  thread.reset();
  EXPECT_EQ(events->destructions(), 0);  // the running thread still holds its own reference

  events->release();
  events->waitUntilDestroyed();
  EXPECT_EQ(events->destructions(), 1);
  EXPECT_TRUE(events->destroyedAfterRun());
  EXPECT_NE(events->destroyedOn(), std::this_thread::get_id());
}

TEST(MyThread, JoinedThreadIsDeletedByItsLastOwner) {
  auto events = std::make_shared<ThreadEvents>();
  Reference<GatedThread> thread(new GatedThread(events));
  thread->launch();
  events->release();
  thread->join();
  EXPECT_TRUE(events->finished());
  EXPECT_EQ(thread->getRefCount(), 1);  // the thread has given its reference back

  thread.reset();
  EXPECT_EQ(events->destructions(), 1);
  EXPECT_EQ(events->destroyedOn(), std::this_thread::get_id());
}

// Never joined: the destructor detaches it, so no thread resources are left behind (the sanitizers would see a
// leaked thread or object).
TEST(MyThread, FinishedThreadThatWasNeverJoinedIsDetachedByItsDestructor) {
  auto events = std::make_shared<ThreadEvents>();
  Reference<GatedThread> thread(new GatedThread(events));
  thread->launch();
  events->release();
  while (thread->getRefCount() != 1) std::this_thread::yield();
  thread.reset();
  EXPECT_EQ(events->destructions(), 1);
}

TEST(MyThread, ExceptionEscapingRunIsContainedAndTheReferenceStillReturned) {
  auto events = std::make_shared<ThreadEvents>();
  Reference<ThrowingThread> thread(new ThrowingThread(events));
  thread->launch();
  thread.reset();
  events->release();
  events->waitUntilDestroyed();
  EXPECT_EQ(events->destructions(), 1);
}

TEST(MyThread, NeverLaunchedThreadIsSimplyDeleted) {
  auto events = std::make_shared<ThreadEvents>();
  Reference<GatedThread>(new GatedThread(events)).reset();
  EXPECT_EQ(events->destructions(), 1);
  EXPECT_FALSE(events->finished());
}

// Makes every thread created with default attributes ask for an impossible stack, so pthread_create fails with
// EAGAIN; the process-wide default is restored afterwards.
class ImpossibleThreadStacks {
 public:
  ImpossibleThreadStacks() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, size_t(1) << 62);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~ImpossibleThreadStacks() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }

 private:
  pthread_attr_t saved_;
};

TEST(MyThread, FailedLaunchThrowsAndGivesBackTheThreadsReference) {
  auto events = std::make_shared<ThreadEvents>();
  Reference<GatedThread> thread(new GatedThread(events));
  {
    ImpossibleThreadStacks noThreads;
    try {
      thread->launch();
      FAIL() << "launch should have failed";
    } catch (const MyThreadExcep& e) {
      EXPECT_EQ(e.what(), "Thread creation failed.  (EAGAIN)");
    }
  }
  EXPECT_EQ(thread->getRefCount(), 1);

  // The object is still valid and can be launched once threads can be created again.
  thread->launch();
  events->release();
  thread->join();
  EXPECT_TRUE(events->finished());
  thread.reset();
  EXPECT_EQ(events->destructions(), 1);
}

TEST(MyThread, CreationFailureMessages) {
  const std::pair<int, const char*> cases[] = {
      {EAGAIN, "Thread creation failed.  (EAGAIN)"},     {EINVAL, "Thread creation failed.  (EINVAL)"},
      {EPERM, "Thread creation failed.  (EPERM)"},       {ENOMEM, "Thread creation failed.  (Error code: 12)"},
      {-1, "Thread creation failed.  (Error code: -1)"},
  };
  for (const auto& [code, message] : cases) EXPECT_EQ(MyThread::creationFailureMessage(code), message) << code;
}

TEST(MyThread, SetPriorityAlwaysThrows) {
  auto events = std::make_shared<ThreadEvents>();
  Reference<GatedThread> thread(new GatedThread(events));
  try {
    thread->setPriority(0);
    FAIL() << "setPriority should throw";
  } catch (const MyThreadExcep& e) {
    EXPECT_EQ(e.what(), "Can't change thread priority after creation on Linux or OS X");
  }
}

}  // namespace
