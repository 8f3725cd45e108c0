#include "platform/host/TextureTag.h"

#include "platform/host/BaseMaterial.h"
#include "platform/host/HostIds.h"

TextureTag::TextureTag() : BaseTag(Ttexture) {}

TextureTag* TextureTag::Alloc() { return new TextureTag(); }

BaseMaterial* TextureTag::GetMaterial() const {
  return dynamic_cast<BaseMaterial*>(GetDataInstance()->GetLink(HOST_TEXTURETAG_MATERIAL, nullptr));
}

void TextureTag::SetMaterial(BaseMaterial* mat) { GetDataInstance()->SetLink(HOST_TEXTURETAG_MATERIAL, mat); }

C4DAtom* TextureTag::cloneAtom(LONG flags) const {
  auto* tag = new TextureTag();
  copyBaseTo(tag, flags);
  return tag;
}
