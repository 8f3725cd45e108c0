/*
 * Runs the quick render as a host command: Execute opens the modal dialog, which does the export,
 * and turns its outcome into the command's result. An exception derived from std::exception ends
 * here as a console line and FALSE.
 */
#include "source/command/QuickRenderCommand.h"

#include "c4d.h"
#include "source/GuardedDialog.h"
#include "source/GuardedPluginData.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/command/QuickRenderDialog.h"

#include <exception>

Bool QuickRenderCommand::Execute(BaseDocument* doc) {
  try {
    GuardedDialog<QuickRenderDialog> dialog("the quick-render dialog", doc);
    const Bool opened = dialog.Open(FALSE, 0, 400, 400, 0, 0);
    // succeeded() starts out false, so a dialog that opened but launched nothing gives FALSE too.
    return opened && dialog.succeeded() ? TRUE : FALSE;
  } catch (const std::exception& e) {
    // Nothing may reach the host from a command.
    GePrint(String("Render with Zorvan failed: ") + toHostString(e.what()));
    return FALSE;
  }
}

bool registerQuickRenderCommand() {
  const String name = GeLoadString(IDS_QUICK_RENDER_COMMAND);
  if (!name.Content()) return true;
  return RegisterCommandPlugin(ID_QUICK_RENDER_COMMAND, name, 0, "Export.tif", "Render with Zorvan",
                               new GuardedCommandData<QuickRenderCommand>("the quick-render command")) != FALSE;
}
