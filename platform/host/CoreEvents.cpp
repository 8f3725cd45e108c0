/*
 * Hands core messages and update requests to the shared HostState, which queues or counts them.
 */
#include "platform/host/CoreEvents.h"

#include "platform/host/HostState.h"

void SpecialEventAdd(LONG messageId, std::uintptr_t p1, std::uintptr_t p2) {
  HostState::get().postEvent({messageId, p1, p2});
}

void EventAdd(LONG /*flags*/) { HostState::get().eventAdd(); }
