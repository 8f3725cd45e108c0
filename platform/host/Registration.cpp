/*
 * Passes each plug-in record to the host state and returns its answer.
 */
#include "platform/host/Registration.h"

#include "platform/host/HostState.h"

Bool HostRegisterPlugin(const PluginRecord& record) { return HostState::get().registerPlugin(record); }
