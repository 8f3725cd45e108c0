#include "source/command/DocumentChange.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/CoreEvents.h"

void announceDocumentChange(BaseDocument* document, bool markChanged) {
  document->Message(MSG_UPDATE);
  if (markChanged) document->SetChanged();
  EventAdd();
}
