#include "platform/host/C4DThread.h"

#include <condition_variable>
#include <set>

namespace {

// How many threads run, and whether new ones must wait before their Main.
struct ThreadActivity {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  bool held = false;
  // The threads whose Main has not returned; a thread leaves before it reports itself ended, so that one
  // found here is never deleted while the mutex is held.
  std::set<C4DThread*> live;
};

ThreadActivity& activity() {
  static ThreadActivity a;
  return a;
}

}  // namespace

void HostHoldThreads(bool hold) {
  ThreadActivity& a = activity();
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    a.held = hold;
  }
  a.changed.notify_all();
}

void HostWaitForThreads() {
  ThreadActivity& a = activity();
  std::unique_lock<std::mutex> lock(a.mutex);
  a.changed.wait(lock, [&a] { return a.running == 0; });
}

void HostBreakThreads() {
  ThreadActivity& a = activity();
  std::lock_guard<std::mutex> lock(a.mutex);
  for (C4DThread* thread : a.live) thread->End(FALSE);
}

C4DThread::~C4DThread() { End(TRUE); }

Bool C4DThread::Start() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (running_.load()) return FALSE;
  if (thread_.joinable()) thread_.join();
  base_.HostClearBreak();
  running_.store(true);
  ThreadActivity& a = activity();
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    ++a.running;
    a.live.insert(this);
  }
  thread_ = std::thread([this, &a] {
    {
      std::unique_lock<std::mutex> lock(a.mutex);
      a.changed.wait(lock, [&a] { return !a.held; });
    }
    Main();
    {
      std::lock_guard<std::mutex> lock(a.mutex);
      a.live.erase(this);
    }
    running_.store(false);
    {
      std::lock_guard<std::mutex> lock(a.mutex);
      --a.running;
    }
    a.changed.notify_all();
  });
  return TRUE;
}

Bool C4DThread::Start(Bool /*background*/, LONG /*priority*/, LONG /*flags*/) { return Start(); }

void C4DThread::End(Bool wait) {
  base_.HostRequestBreak();
  if (wait) Wait();
}

void C4DThread::Wait() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}
