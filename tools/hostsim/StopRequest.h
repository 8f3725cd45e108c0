// Ctrl-C while hostsim runs: the first SIGINT (or SIGTERM, or SIGHUP) asks the plug-in's running threads and
// renders to stop at their next check, as the host's Escape does, and ends hostsim's own waits, so that the run
// ends with every file it wrote whole and its temporary folders removed; a second one removes the temporary
// folders and the hidden temporary files of the writes in hand, and ends hostsim at once.
#pragma once

// Takes SIGINT, SIGTERM and SIGHUP over for the rest of the process, those the process was started with ignored
// excepted. Call it before any thread starts: the
// threads started later leave the signals to the one that waits for them. When that thread cannot start, hostsim
// runs on with the signals as they were, and says so on the standard error.
void stopOnInterrupt();

// Whether a stop was asked for, and the running threads have been told.
bool stopRequested();

// Called when the road has done its work, before it says how it went: false when a stop was asked for first (the
// road then says nothing of its outcome, and hostsim ends with the stopped status); true otherwise, and a stop
// signal that comes later no longer stops the road: the first is ignored, a second still ends hostsim at once.
bool endUnlessStopped();

// The exit status of a run that was stopped: 128 and the number of the signal that asked for the stop (130 for
// Ctrl-C).
int stoppedExitStatus();
