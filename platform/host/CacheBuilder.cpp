/*
 * Walks a document's object tree and gives each primitive or object plug-in a freshly generated
 * cache.
 */
#include "platform/host/CacheBuilder.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/ObjectData.h"
#include "platform/host/Primitives.h"

namespace {

void buildCaches(BaseDocument* doc, BaseObject* op, LONG flags) {
  for (; op; op = op->GetNext()) {
    if (IsHostPrimitive(op->GetType())) {
      op->HostSetCache(GeneratePrimitive(doc, op->GetType(), op->GetData(), 1.0f));
    } else if (auto* data = dynamic_cast<ObjectData*>(op->GetNodeData())) {
      HierarchyHelp hh(doc, flags);
      op->HostSetCache(data->GetVirtualObjects(static_cast<PluginObject*>(op), &hh));
    }
    // Siblings are handled by the loop and children by recursion, so a parent's cache is set
    // before its children's are built.
    buildCaches(doc, op->GetDown(), flags);
  }
}

}  // namespace

void HostBuildCaches(BaseDocument* doc, LONG flags) {
  if (doc) buildCaches(doc, doc->GetFirstObject(), flags);
}
