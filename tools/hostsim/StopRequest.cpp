#include "tools/hostsim/StopRequest.h"

#include "platform/host/C4DThread.h"
#include "utils/RemovedOnExit.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

std::atomic<int> gStopSignal{0};

}  // namespace

void stopOnInterrupt() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // The signals are taken here, on a thread of their own, where stopping the others is safe to do.
  std::thread([signals] {
    for (;;) {
      int signal = 0;
      if (::sigwait(&signals, &signal) != 0) continue;
      if (gStopSignal.load() != 0) {
        RemovedOnExit::removeEverythingForExit();
        std::_Exit(128 + signal);
      }
      std::fprintf(stderr, "hostsim: stopping after the step in hand (press Ctrl-C again to end at once).\n");
      HostBreakThreads();
      gStopSignal.store(signal);
    }
  }).detach();
}

bool stopRequested() { return gStopSignal.load() != 0; }

int stoppedExitStatus() {
  const int signal = gStopSignal.load();
  return 128 + (signal != 0 ? signal : SIGINT);
}
