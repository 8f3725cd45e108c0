/*
 * Walks a document's objects depth first, handing Do each object's global matrix and its own data.
 */
#include "platform/host/Hierarchy.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"

Bool Hierarchy::Run(BaseDocument* doc, Bool /*visibleOnly*/, Real /*levelOfDetail*/, LONG /*walkFlags*/,
                    void* startData, LONG /*reserved*/) {
  if (!doc) return FALSE;
  document_ = doc;
  startData_ = startData;
  walk(doc->GetFirstObject(), Matrix(), nullptr);
  return TRUE;
}

Bool Hierarchy::walk(BaseObject* op, const Matrix& parent, void* parentData) {
  for (; op; op = op->GetNext()) {
    // Siblings all start from the same parent matrix; only children build on mg.
    const Matrix mg = parent * op->GetMl();
    void* data = Alloc();
    if (data && parentData) CopyTo(parentData, data);
    Bool goOn = Do(data, op, mg, FALSE);
    if (goOn) goOn = walk(op->GetDown(), mg, data);
    // Freed only after the children, which copy from it, and also when Do ends the walk.
    Free(data);
    if (!goOn) return FALSE;
  }
  return TRUE;
}
