/*
 * Registers the bake command and, when it is run, opens the bake dialog on the remembered texture
 * tag, its object and its material. Without such a selection nothing opens.
 */
#include "source/command/BakeZorvanMaterialCommand.h"

#include "source/PluginIds.h"
#include "source/command/BakeZorvanMaterialDialog.h"
#include "source/command/CommandRegistration.h"
#include "source/GuardedDialog.h"
#include "source/GuardedPluginData.h"

Bool BakeZorvanMaterialCommand::Execute(BaseDocument* doc) {
  const SelectedTextureTag selected = rememberedSelection(doc);
  if (!selected) return FALSE;
  GuardedDialog<BakeZorvanMaterialDialog> dialog("the bake dialog", doc, selected.tag, selected.object,
                                                 selected.material);
  // FALSE opens the dialog modally: the call returns after it has closed, so the dialog can live
  // on the stack.
  return dialog.Open(FALSE, 0, -1, -1, 0, 0) ? TRUE : FALSE;
}

bool registerBakeZorvanMaterialCommand() {
  return registerNamedCommand(
      ID_BAKE_ZORVAN_MATERIAL_COMMAND, IDS_BAKE_ZORVAN_MATERIAL_COMMAND, 0, "About.tif", "Bake Material on Object",
      []() -> CommandData* { return new GuardedCommandData<BakeZorvanMaterialCommand>("the bake command"); });
}
