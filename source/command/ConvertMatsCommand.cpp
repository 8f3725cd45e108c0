/*
 * Replaces materials in one undo step. Execute collects the selected materials or the whole list,
 * finds or makes the layer for the old ones, gathers the texture tags of the whole object tree
 * once, and then converts one material after another. That one tag array serves all conversions,
 * so relinkTextureTags picks out a material's tags by comparing the material each tag uses at that
 * moment. The exits that answer FALSE all come before the first material is converted.
 */
#include "source/command/ConvertMatsCommand.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/command/CommandRegistration.h"
#include "source/command/DocumentChange.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/StandardMaterialConversion.h"
#include "source/GuardedPluginData.h"

#include <memory>

namespace {

const char* const kOldMaterialsLayer = "Old Materials";

using AtomArrayPtr = std::unique_ptr<AtomArray, void (*)(AtomArray*)>;

// The deleter returns the array to the host on every exit path. A failed Alloc gives an empty
// pointer, which the caller has to test.
AtomArrayPtr newAtomArray() {
  return AtomArrayPtr(AtomArray::Alloc(), [](AtomArray* a) { AtomArray::Free(a); });
}

// The top-level layer of that name, made (with its undo entry) when the document has none.
LayerObject* findOrMakeLayer(BaseDocument* doc, GeListHead* layers, const String& name) {
  for (GeListNode* node = layers->GetFirst(); node; node = node->GetNext()) {
    auto* layer = static_cast<LayerObject*>(node);
    // With several layers of that name the first one wins; layers nested below others are not
    // searched.
    if (layer->GetName() == name) return layer;
  }
  LayerObject* layer = LayerObject::Alloc();
  if (!layer) return nullptr;
  layer->SetName(name);
  layers->InsertLast(layer);
  doc->AddUndo(HOST_UNDO_NEW, layer);
  layers->Message(MSG_CHANGE);
  return layer;
}

// Replaces one material by a new custom material converted from it.
void convertMaterial(BaseDocument* doc, BaseMaterial* old, LayerObject* oldLayer, AtomArray* tags) {
  BaseMaterial* converted = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  // Without a new material the old one keeps its layer and its tags.
  if (!converted) return;
  doc->InsertMaterial(converted, nullptr);
  // Read before the old material changes layer below, so the new one takes over the place the old
  // one had.
  converted->SetLayerObject(old->GetLayerObject(doc));
  doc->AddUndo(HOST_UNDO_NEW, converted);
  // The entry has to record the old material while it still has its former layer, so it precedes
  // SetLayerObject.
  doc->AddUndo(HOST_UNDO_CHANGE_SMALL, old);
  old->SetLayerObject(oldLayer);
  convertStandardMaterial(static_cast<CustomZorvanMaterial*>(converted->GetNodeData()), old);
  relinkTextureTags(doc, tags, old, converted);
}

}  // namespace

void gatherTextureTags(BaseObject* first, AtomArray* tags) {
  if (!tags) return;
  for (BaseObject* op = first; op; op = op->GetNext()) {
    for (BaseTag* tag = op->GetFirstTag(); tag; tag = tag->GetNext())
      if (tag->GetType() == Ttexture) tags->Append(tag);
    // Recursion goes down only, while siblings are handled by the loop, so the call depth follows
    // the depth of the hierarchy and not the number of objects.
    gatherTextureTags(op->GetDown(), tags);
  }
}

void relinkTextureTags(BaseDocument* doc, AtomArray* tags, BaseMaterial* oldMaterial, BaseMaterial* newMaterial) {
  if (!doc || !tags) return;
  for (LONG i = 0; i < tags->GetCount(); ++i) {
    auto* tag = static_cast<TextureTag*>(tags->GetIndex(i));
    if (!tag || tag->GetMaterial() != oldMaterial) continue;
    // Added before SetMaterial, so that undo brings back the link to the old material.
    doc->AddUndo(HOST_UNDO_CHANGE_SMALL, tag);
    tag->SetMaterial(newMaterial);
    tag->Message(MSG_UPDATE);
  }
}

Bool ConvertMatsCommand::Execute(BaseDocument* doc) {
  if (!doc) return FALSE;
  AtomArrayPtr materials = newAtomArray();
  AtomArrayPtr tags = newAtomArray();
  if (!materials || !tags) return FALSE;

  doc->GetActiveMaterials(materials.get());
  // With nothing selected the question is not asked and all materials are taken; answering no
  // drops the selection and does the same.
  if (materials->GetCount() == 0 || !QuestionDialog("Convert only selected materials?")) {
    materials->Flush();
    for (BaseMaterial* mat = doc->GetFirstMaterial(); mat; mat = mat->GetNext()) materials->Append(mat);
  }
  if (materials->GetCount() == 0) return TRUE;

  GeListHead* layers = doc->GetLayerObjectRoot();
  if (!layers) return FALSE;
  doc->StartUndo();
  LayerObject* oldLayer = findOrMakeLayer(doc, layers, kOldMaterialsLayer);
  if (!oldLayer) {
    // The undo step is already open here, so this exit has to close it as well.
    doc->EndUndo();
    return FALSE;
  }
  gatherTextureTags(doc->GetFirstObject(), tags.get());

  // Walked backwards, each new material going to the head of the list: the new materials end up first, in
  // the order of the old ones.
  for (LONG i = materials->GetCount() - 1; i >= 0; --i) {
    auto* old = static_cast<BaseMaterial*>(materials->GetIndex(i));
    // Converting a custom material would only give a copy at its initial values, losing its settings.
    if (!old || old->GetType() == ID_CUSTOM_ZORVAN_MATERIAL) continue;
    // For old materials A, B, C the new one for C goes in first, then B's, then A's, which leaves
    // A's at the head.
    convertMaterial(doc, old, oldLayer, tags.get());
  }

  doc->EndUndo();
  announceDocumentChange(doc, false);
  return TRUE;
}

bool registerConvertMatsCommand() {
  return registerNamedCommand(
      ID_CONVERT_MATS_COMMAND, IDS_CONVERT_MATS_COMMAND, 0, "ConvertMats.tif", "Convert Materials",
      []() -> CommandData* { return new GuardedCommandData<ConvertMatsCommand>("the convert-materials command"); });
}
