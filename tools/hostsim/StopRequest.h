// Ctrl-C while hostsim runs a long quick render: the first SIGINT (or SIGTERM) asks the plug-in's running threads
// to stop at their next check, as the host's Escape does, and ends hostsim's own waits, so that the run ends
// with every file it wrote whole; a second one ends hostsim at once.
#pragma once

// Takes SIGINT and SIGTERM over for the rest of the process. Call it before any thread starts: the threads
// started later leave both signals to the one that waits for them.
void stopOnInterrupt();

// Whether a stop was asked for, and the running threads have been told.
bool stopRequested();

// The exit status of a run that was stopped.
inline constexpr int kStoppedExitStatus = 130;
