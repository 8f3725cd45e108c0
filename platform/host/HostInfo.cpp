#include "platform/host/HostInfo.h"

LONG GeGetVersionType() { return HostState::get().versionType(); }

LONG GeGetProcessorCount() { return HostState::get().processorCount(); }

BaseContainer GetWorldContainer() { return HostState::get().worldContainer(); }

LONG GeGetTimer() { return HostState::get().timer(); }

Bool GetDateTimeNow(LocalDateTime& t) { return HostState::get().dateTime(t); }
