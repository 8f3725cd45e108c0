/*
 * Keeps the material as a link in the tag's container but the projection matrix in the plain
 * member ml_, so cloning and restoring must carry the matrix over themselves, beside what the base
 * class copies.
 */
#include "platform/host/TextureTag.h"

#include "platform/host/BaseMaterial.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostNodeDefaults.h"

TextureTag::TextureTag() : BaseTag(Ttexture) {}

TextureTag* TextureTag::Alloc() {
  auto* tag = new TextureTag();
  tag->SetData(HostTagDefaults(Ttexture));
  return tag;
}

BaseMaterial* TextureTag::GetMaterial() const {
  return dynamic_cast<BaseMaterial*>(GetDataInstance()->GetLink(TEXTURETAG_MATERIAL, nullptr));
}

void TextureTag::SetMaterial(BaseMaterial* mat) { GetDataInstance()->SetLink(TEXTURETAG_MATERIAL, mat); }

C4DAtom* TextureTag::cloneAtom(LONG flags) const {
  auto* tag = new TextureTag();
  copyBaseTo(tag, flags);
  tag->ml_ = ml_;
  return tag;
}

void TextureTag::hostRestoreState(const BaseList2D& snapshot) {
  BaseTag::hostRestoreState(snapshot);
  // A snapshot of another type leaves the matrix as it was.
  if (const auto* t = dynamic_cast<const TextureTag*>(&snapshot)) ml_ = t->ml_;
}
