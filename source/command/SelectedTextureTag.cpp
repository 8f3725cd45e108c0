#include "source/command/SelectedTextureTag.h"

#include "platform/host/AtomArray.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "source/PluginIds.h"

#include <memory>

SelectedTextureTag findSelectedTextureTag(BaseDocument* document) {
  if (!document) return {};
  std::unique_ptr<AtomArray, void (*)(AtomArray*)> selection(AtomArray::Alloc(),
                                                             [](AtomArray* a) { AtomArray::Free(a); });
  if (!selection) return {};
  document->GetSelection(selection.get());
  if (selection->GetCountTI(Ttexture, NOTOK) != 1) return {};
  selection->FilterObject(Ttexture, NOTOK);
  auto* tag = static_cast<TextureTag*>(selection->GetIndex(0));
  BaseMaterial* material = tag ? tag->GetMaterial() : nullptr;
  BaseObject* object = tag ? tag->GetObject() : nullptr;
  if (!material || material->GetType() != ID_CUSTOM_ZORVAN_MATERIAL || !object || object->GetType() != Opolygon)
    return {};
  return {tag, object, material};
}
