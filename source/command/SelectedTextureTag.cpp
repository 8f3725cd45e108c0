/*
 * Finds the one texture tag a command may act on and checks it twice: GetState stores it when the
 * menu asks, and rememberedSelection searches again before handing it out.
 */
#include "source/command/SelectedTextureTag.h"

#include "c4d.h"
#include "source/PluginIds.h"

#include <memory>

SelectedTextureTag findSelectedTextureTag(BaseDocument* document) {
  if (!document) return {};
  std::unique_ptr<AtomArray, void (*)(AtomArray*)> selection(AtomArray::Alloc(),
                                                             [](AtomArray* a) { AtomArray::Free(a); });
  if (!selection) return {};
  document->GetSelection(selection.get());
  if (selection->GetCountTI(Ttexture, NOTOK) != 1) return {};
  // Elements of other types may be selected too; filtering them out puts the single texture tag at
  // index 0.
  selection->FilterObject(Ttexture, NOTOK);
  auto* tag = static_cast<TextureTag*>(selection->GetIndex(0));
  BaseMaterial* material = tag ? tag->GetMaterial() : nullptr;
  BaseObject* object = tag ? tag->GetObject() : nullptr;
  if (!material || material->GetType() != ID_CUSTOM_ZORVAN_MATERIAL || !object || object->GetType() != Opolygon)
    return {};
  return {tag, object, material};
}

LONG SelectedTextureTagCommand::GetState(BaseDocument* doc) {
  if (!doc) return 0;
  selected_ = findSelectedTextureTag(doc);
  return selected_ ? CMD_ENABLED : 0;
}

SelectedTextureTag SelectedTextureTagCommand::rememberedSelection(BaseDocument* doc) const {
  // The comparison covers tag, object and material, so a tag given another material since then
  // also yields an empty result.
  if (!selected_ || findSelectedTextureTag(doc) != selected_) return {};
  return selected_;
}
