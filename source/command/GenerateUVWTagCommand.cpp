/*
 * Bakes the projection of the texture tag that rememberedSelection finds into a UVW tag. The
 * coordinates are generated before the undo step opens, so a failure there leaves no empty step
 * behind.
 */
#include "source/command/GenerateUVWTagCommand.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/UvwTagGeneration.h"
#include "source/command/CommandRegistration.h"
#include "source/command/DocumentChange.h"

Bool GenerateUVWTagCommand::Execute(BaseDocument* doc) {
  const SelectedTextureTag selected = rememberedSelection(doc);
  if (!selected) return FALSE;
  TextureTag* tag = selected.tag;
  BaseObject* object = selected.object;
  BaseTag* uvw = generateUvwTag(doc, tag, object);
  if (!uvw) return FALSE;

  doc->StartUndo();
  object->InsertTag(uvw, tag);
  doc->AddUndo(HOST_UNDO_NEW, uvw);
  // Recorded before SetData, so that undo restores the former projection.
  doc->AddUndo(HOST_UNDO_CHANGE_SMALL, tag);
  // This is a copy of the tag's settings; the new projection takes effect only once SetData writes
  // it back.
  BaseContainer settings = tag->GetData();
  settings.SetLong(HOST_TEXTURETAG_PROJECTION, HOST_TEXTURETAG_PROJECTION_UVW);
  tag->SetData(settings, TRUE);
  doc->EndUndo();
  announceDocumentChange(doc, true);
  return TRUE;
}

bool registerGenerateUVWTagCommand() {
  return registerNamedCommand(
      ID_GENERATE_UVW_TAG_COMMAND, IDS_GENERATE_UVW_TAG_COMMAND, 0, "About.tif", "Bake UVW Tag of Zorvan Material",
      []() -> CommandData* { return new GuardedCommandData<GenerateUVWTagCommand>("the UVW-tag command"); });
}
