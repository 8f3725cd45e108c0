// Base of a message plug-in: receives the core messages that SpecialEventAdd posts, on the host's main
// thread. One instance is registered and owned by the host.
#pragma once

#include "platform/host/BaseContainer.h"

// Keys of the two values posted with a core message.
constexpr LONG BFM_CORE_PAR1 = 0x4D636931;  // 'Mci1'
constexpr LONG BFM_CORE_PAR2 = 0x4D636932;  // 'Mci2'

class MessageData {
 public:
  virtual ~MessageData() = default;

  virtual Bool CoreMessage(LONG /*id*/, const BaseContainer& /*message*/) { return TRUE; }
  // Milliseconds between timer messages; 0 for none.
  virtual LONG GetTimer() { return 0; }
};
