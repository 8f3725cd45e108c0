// Core messages: posted from any thread, delivered later on the host's main thread to every message
// plug-in's CoreMessage with the two values under BFM_CORE_PAR1 and BFM_CORE_PAR2.
#pragma once

#include "platform/host/HostTypes.h"

#include <cstdint>

// The core message the host sends its windows after a change of the document.
constexpr LONG EVMSG_CHANGE = 604;

void SpecialEventAdd(LONG messageId, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0);
// Asks the host to update its views after a change.
void EventAdd(LONG flags = 0);
