#include "platform/host/C4DThread.h"

C4DThread::~C4DThread() { End(TRUE); }

Bool C4DThread::Start() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (running_.load()) return FALSE;
  if (thread_.joinable()) thread_.join();
  breakRequested_.store(false);
  running_.store(true);
  thread_ = std::thread([this] {
    Main();
    running_.store(false);
  });
  return TRUE;
}

void C4DThread::End(Bool wait) {
  breakRequested_.store(true);
  if (wait) Wait();
}

void C4DThread::Wait() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}
