#include "tools/hostsim/StopRequest.h"

#include "platform/host/C4DThread.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

std::atomic<bool> gStopRequested{false};

}  // namespace

void stopOnInterrupt() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // The signals are taken here, on a thread of their own, where stopping the others is safe to do.
  std::thread([signals] {
    for (;;) {
      int signal = 0;
      if (::sigwait(&signals, &signal) != 0) continue;
      if (gStopRequested.load()) std::_Exit(128 + signal);
      std::fprintf(stderr, "hostsim: stopping after the frame being written (press Ctrl-C again to end at once).\n");
      HostBreakThreads();
      gStopRequested.store(true);
    }
  }).detach();
}

bool stopRequested() { return gStopRequested.load(); }
