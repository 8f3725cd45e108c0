/*
 * Forwards the plug-in's questions about version, processors, preferences, clock and date to the
 * one HostState, where their values are kept.
 */
#include "platform/host/HostInfo.h"

LONG GeGetVersionType() { return HostState::get().versionType(); }

LONG GeGetProcessorCount() { return HostState::get().processorCount(); }

BaseContainer GetWorldContainer() { return HostState::get().worldContainer(); }

LONG GeGetTimer() { return HostState::get().timer(); }

void GeSleep(LONG ms) { HostState::get().sleep(ms); }

Bool DateTimeNow(tagDateTime& t) { return HostState::get().dateTime(t); }
