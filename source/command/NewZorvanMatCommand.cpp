/*
 * Creates the material, inserts it within its own undo step, announces the change and then selects
 * it. A failed allocation returns before the undo step is opened.
 */
#include "source/command/NewZorvanMatCommand.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/command/CommandRegistration.h"
#include "source/command/DocumentChange.h"
#include "source/GuardedPluginData.h"

Bool NewZorvanMatCommand::Execute(BaseDocument* doc) {
  if (!doc) return FALSE;
  BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  if (!material) return FALSE;
  doc->StartUndo();
  doc->InsertMaterial(material, nullptr);
  // An entry for a new element is added after its insertion.
  doc->AddUndo(HOST_UNDO_NEW, material);
  doc->EndUndo();
  announceDocumentChange(doc, false);
  // Selecting comes after EndUndo, so it is not part of the undo step.
  doc->SetActiveMaterial(material, SELECTION_NEW);
  return TRUE;
}

bool registerNewZorvanMatCommand() {
  return registerNamedCommand(
      ID_NEW_ZORVAN_MAT_COMMAND, IDS_NEW_ZORVAN_MAT_COMMAND, 0x10000000, "materialhelper.tif", "New Zorvan Material",
      []() -> CommandData* { return new GuardedCommandData<NewZorvanMatCommand>("the new-material command"); });
}
