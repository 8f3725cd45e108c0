/*
 * Updates the document first, then queues the host's refresh event.
 */
#include "source/command/DocumentChange.h"

#include "c4d.h"

void announceDocumentChange(BaseDocument* document, bool markChanged) {
  document->Message(MSG_UPDATE);
  if (markChanged) document->SetChanged();
  EventAdd();
}
