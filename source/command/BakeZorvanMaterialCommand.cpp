#include "source/command/BakeZorvanMaterialCommand.h"

#include "source/PluginIds.h"
#include "source/command/BakeZorvanMaterialDialog.h"
#include "source/command/CommandRegistration.h"

LONG BakeZorvanMaterialCommand::GetState(BaseDocument* doc) {
  if (!doc) return 0;
  selected_ = findSelectedTextureTag(doc);
  return selected_ ? CMD_ENABLED : 0;
}

Bool BakeZorvanMaterialCommand::Execute(BaseDocument* doc) {
  // The remembered tag may have been deleted or deselected since the menu was drawn.
  if (!selected_ || findSelectedTextureTag(doc) != selected_) return FALSE;
  BakeZorvanMaterialDialog dialog(doc, selected_.tag, selected_.object, selected_.material);
  return dialog.Open(FALSE, 0, -1, -1, 0, 0) ? TRUE : FALSE;
}

bool registerBakeZorvanMaterialCommand() {
  return registerNamedCommand(ID_BAKE_ZORVAN_MATERIAL_COMMAND, IDS_BAKE_ZORVAN_MATERIAL_COMMAND, 0, "About.tif",
                              "Bake Material on Object",
                              []() -> CommandData* { return new BakeZorvanMaterialCommand; });
}
