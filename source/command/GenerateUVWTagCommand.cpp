#include "source/command/GenerateUVWTagCommand.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/CoreEvents.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "source/DocumentHelpers.h"
#include "source/PluginIds.h"
#include "source/command/CommandRegistration.h"

LONG GenerateUVWTagCommand::GetState(BaseDocument* doc) {
  if (!doc) return 0;
  selected_ = findSelectedTextureTag(doc);
  return selected_ ? CMD_ENABLED : 0;
}

Bool GenerateUVWTagCommand::Execute(BaseDocument* doc) {
  // The remembered tag may have been deleted or deselected since the menu was drawn.
  if (!selected_ || findSelectedTextureTag(doc) != selected_) return FALSE;
  TextureTag* tag = selected_.tag;
  BaseObject* object = selected_.object;
  BaseTag* uvw = generateUvwTag(doc, tag, object);
  if (!uvw) return FALSE;

  doc->StartUndo();
  object->InsertTag(uvw, tag);
  doc->AddUndo(HOST_UNDO_NEW, uvw);
  doc->AddUndo(HOST_UNDO_CHANGE, tag);
  BaseContainer settings = tag->GetData();
  settings.SetLong(HOST_TEXTURETAG_PROJECTION, HOST_TEXTURETAG_PROJECTION_UVW);
  tag->SetData(settings, TRUE);
  doc->EndUndo();
  doc->Message(MSG_UPDATE);
  doc->SetChanged();
  EventAdd();
  return TRUE;
}

bool registerGenerateUVWTagCommand() {
  return registerNamedCommand(ID_GENERATE_UVW_TAG_COMMAND, IDS_GENERATE_UVW_TAG_COMMAND, 0, "About.tif",
                              "Bake UVW Tag of Zorvan Material",
                              []() -> CommandData* { return new GenerateUVWTagCommand; });
}
