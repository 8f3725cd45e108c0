#include "source/UvwTagGeneration.h"

#include "c4d.h"

BaseTag* generateUvwTag(BaseDocument* document, TextureTag* textureTag, BaseObject* object) {
  if (!document || !textureTag || !object) return nullptr;
  // The projection is generated from a copy linked to a material of its own, so the user's tag and its
  // material are never touched.
  auto* copy = static_cast<TextureTag*>(textureTag->GetClone(0, nullptr));
  if (!copy) return nullptr;
  BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
  copy->SetMaterial(material);
  BaseObject* carrier = textureTag->GetObject();
  UVWTag* generated =
      GenerateUVW(object, object->GetMg(), copy, carrier ? carrier->GetMg() : Matrix(), document->GetActiveBaseDraw());
  BaseTag* copyAsTag = copy;
  BaseTag::Free(copyAsTag);
  if (material) BaseMaterial::Free(material);
  return generated;
}
