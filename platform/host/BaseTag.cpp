#include "platform/host/BaseTag.h"

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/PluginRecord.h"
#include "platform/host/TextureTag.h"

BaseTag* BaseTag::Alloc(LONG type) {
  if (type == Ttexture) return TextureTag::Alloc();
  auto* tag = new BaseTag(type);
  if (!tag->attachPluginData(LONG(PluginKind::Tag))) {
    GeListNode::Destroy(tag);
    return nullptr;
  }
  return tag;
}

void BaseTag::Free(BaseTag*& tag) {
  GeListNode::Destroy(tag);
  tag = nullptr;
}

BaseObject* BaseTag::GetObject() const {
  const ListAnchor* list = HostList();
  return list ? dynamic_cast<BaseObject*>(list->owner) : nullptr;
}

C4DAtom* BaseTag::cloneAtom(LONG flags) const {
  auto* tag = new BaseTag(GetType());
  copyBaseTo(tag, flags);
  return tag;
}
