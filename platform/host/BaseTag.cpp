/*
 * Makes, frees and copies tags. Alloc picks the class by type id, testing texture and polygon
 * selection tags before variable tags, and whatever is left becomes a PluginTag.
 */
#include "platform/host/BaseTag.h"

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostNodeDefaults.h"
#include "platform/host/PluginRecord.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/TextureTag.h"
#include "platform/host/VariableTag.h"

BaseTag* BaseTag::Alloc(LONG type) {
  if (type == Ttexture) return TextureTag::Alloc();
  if (type == Tpolygonselection) return SelectionTag::Alloc(type);
  if (VariableTag::ElementSize(type) > 0) return VariableTag::Alloc(type, 0);
  auto* tag = new PluginTag(type);
  // A failed attach destroys the tag here, so the caller gets null and owns nothing; defaults are
  // set only after it succeeds.
  if (!tag->attachPluginData(LONG(PluginKind::Tag))) {
    GeListNode::Destroy(tag);
    return nullptr;
  }
  tag->SetData(HostTagDefaults(type));
  return tag;
}

void BaseTag::Free(BaseTag*& tag) {
  GeListNode::Destroy(tag);
  tag = nullptr;
}

BaseObject* BaseTag::GetObject() const {
  // The cast gives null when the list's owner is not an object.
  const ListAnchor* list = HostList();
  return list ? dynamic_cast<BaseObject*>(list->owner) : nullptr;
}

C4DAtom* BaseTag::cloneAtom(LONG flags) const {
  auto* tag = new PluginTag(GetType());
  copyBaseTo(tag, flags);
  return tag;
}
