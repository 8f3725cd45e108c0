#include "tools/hostsim/StopRequest.h"

#include "platform/host/C4DThread.h"
#include "tools/hostsim/TerminalLines.h"
#include "utils/files/RemovedOnExit.h"
#include "utils/files/WriteStop.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<int> gStopSignal{0};

// Whether the road has come to its end; taken with the first stop signal under one lock, so that exactly one of
// them is first.
std::mutex gEndLock;
bool gEnded = false;

const char* signalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGINT";
  }
}

// A stop signal that came before the one in hand was answered (sent together with it, or in quick succession), taken
// now; 0 when none waits.
int takeWaitingSignal(const sigset_t& signals) {
  sigset_t waiting;
  if (::sigpending(&waiting) != 0) return 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    if (sigismember(&signals, signal) == 1 && sigismember(&waiting, signal) == 1) {
      int taken = 0;
      return ::sigwait(&signals, &taken) == 0 ? taken : 0;
    }
  return 0;
}

void sayStop(int signal) {
  if (signal == SIGINT)
    printFailure("stopping (press Ctrl-C again to end at once).");
  else
    printFailure("stopping, asked to by %s (a second one ends hostsim at once).", signalName(signal));
}

// The first stop signal stops the road after the step in hand, unless the road has ended; a second one (or the
// first after the road has ended and ignored one) ends hostsim at once. A second one that already waits when the
// first is taken ends hostsim at once too, before the road can see the first and end on it.
void takeSignal(int signal, const sigset_t& signals, bool& ignoredOne) {
  {
    const std::lock_guard<std::mutex> lock(gEndLock);
    if (gEnded && !ignoredOne) {
      ignoredOne = true;
      return;
    }
    if (!gEnded && gStopSignal.load() == 0) {
      if (const int second = takeWaitingSignal(signals); second != 0) {
        sayStop(signal);
        signal = second;
      } else {
        HostBreakThreads();
        // A long write ends within a slice; the file it was writing is abandoned, as on a full disk.
        WriteStop::request();
        gStopSignal.store(signal);
        // Said once the stop holds, so that whoever reads the line can count on it: the road finishes no step
        // begun after it. On the standard error, which waits for no write to the standard output: its reader
        // may not read.
        sayStop(signal);
        return;
      }
    }
  }
  RemovedOnExit::removeEverythingForExit();
  // Every line printed so far stays in the output, the plug-in's console among them.
  flushStandardOutputForExit();
  std::_Exit(128 + signal);
}

}  // namespace

void stopOnInterrupt() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal that came ignored stays ignored: a shell starts its background jobs with SIGINT ignored, so that
    // the terminal's Ctrl-C is not theirs. A blocked signal is never discarded, so it is left out of the set.
    struct sigaction was {};
    if (::sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaddset(&signals, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // The signals are taken here, on a thread of their own, where stopping the others is safe to do.
  try {
    std::thread([signals] {
      bool ignoredOne = false;
      for (;;) {
        int signal = 0;
        if (::sigwait(&signals, &signal) == 0) takeSignal(signal, signals, ignoredOne);
      }
    }).detach();
  } catch (const std::exception& e) {
    // Without that thread (the process limit reached, too little memory for its stack) the road runs on, and the
    // signals keep their usual effect.
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    const auto* failure = dynamic_cast<const std::system_error*>(&e);
    printFailure(
        "Ctrl-C will end hostsim at once, leaving its temporary folders: the thread that takes it cannot "
        "start (%s).",
        failure ? failure->code().message().c_str() : e.what());
  }
}

bool stopRequested() { return gStopSignal.load() != 0; }

bool endUnlessStopped() {
  const std::lock_guard<std::mutex> lock(gEndLock);
  if (gStopSignal.load() != 0) return false;
  gEnded = true;
  return true;
}

int stoppedExitStatus() {
  const int signal = gStopSignal.load();
  return 128 + (signal != 0 ? signal : SIGINT);
}
