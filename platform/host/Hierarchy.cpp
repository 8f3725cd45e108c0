#include "platform/host/Hierarchy.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"

Bool Hierarchy::Run(BaseDocument* doc, Bool /*visibleOnly*/, Real /*levelOfDetail*/, LONG /*walkFlags*/,
                    LONG /*reserved*/, void* startData) {
  if (!doc) return FALSE;
  document_ = doc;
  startData_ = startData;
  walk(doc->GetFirstObject(), Matrix(), nullptr);
  return TRUE;
}

Bool Hierarchy::walk(BaseObject* op, const Matrix& parent, void* parentData) {
  for (; op; op = op->GetNext()) {
    const Matrix mg = parent * op->GetMl();
    void* data = Alloc();
    if (data && parentData) CopyData(parentData, data);
    Bool goOn = Do(data, op, mg);
    if (goOn) goOn = walk(op->GetDown(), mg, data);
    Free(data);
    if (!goOn) return FALSE;
  }
  return TRUE;
}
