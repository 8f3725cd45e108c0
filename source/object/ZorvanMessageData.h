// The message plug-in that shows texts for code running off the main thread: such code posts the text as
// core message ID_ZORVAN_MESSAGE_DATA (postZorvanMessage), and the host delivers it on its main thread,
// where it is shown in a message box.
#pragma once

#include "c4d.h"

class ZorvanMessageData : public MessageData {
 public:
  // Shows and frees the posted text; every message, shown or not, answers true.
  Bool CoreMessage(LONG id, const BaseContainer& message) override;
};

bool registerZorvanMessageData();

// Posts a copy of the text for the message plug-in. Callable from any thread; the message plug-in owns the
// copy from here on.
void postZorvanMessage(const String& text);
