#include "source/object/ZorvanMessageData.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/PluginIds.h"

#include <cstdint>
#include <memory>

Bool ZorvanMessageData::CoreMessage(LONG id, const BaseContainer& message) {
  if (id != ID_ZORVAN_MESSAGE_DATA) return TRUE;
  if (!message.GetVoid(BFM_CORE_PAR1)) return TRUE;
  // Ours from here on, also when showing it fails.
  std::unique_ptr<String> text(static_cast<String*>(message.GetVoid(BFM_CORE_PAR2)));
  if (!text) return TRUE;
  try {
    MessageDialog(*text);
  } catch (...) {
    // Nothing may reach the host from here; the text is gone either way.
  }
  return TRUE;
}

bool registerZorvanMessageData() {
  return RegisterMessagePlugin(ID_ZORVAN_MESSAGE_DATA, "Zorvan Message", 0,
                               new GuardedMessageData<ZorvanMessageData>("the message plug-in")) != FALSE;
}

void postZorvanMessage(const String& text) {
  auto* copy = new String(text);
  SpecialEventAdd(ID_ZORVAN_MESSAGE_DATA, 1, reinterpret_cast<std::uintptr_t>(copy));
}
