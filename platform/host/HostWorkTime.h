// The time the host stand-in spends on work an export asks of it that the real host does in its own code (its
// Phong normals), summed over every call in the process. Benches take the host's part out of an export's time
// with it, from that very run, instead of from a run of the host's work alone in another process at another moment.
#pragma once

struct HostWorkTime {
  double wallSeconds = 0.0;
  // Of the threads that did the work.
  double cpuSeconds = 0.0;
};

// The host work time so far in this process.
HostWorkTime hostWorkTime();

// Adds the time from its making to its end, and the CPU time its thread spends meanwhile, to the host work time.
class HostWorkTimer {
 public:
  HostWorkTimer();
  ~HostWorkTimer();
  HostWorkTimer(const HostWorkTimer&) = delete;
  HostWorkTimer& operator=(const HostWorkTimer&) = delete;

 private:
  double wallStart_;
  double cpuStart_;
};
