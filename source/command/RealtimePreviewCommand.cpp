/*
 * Opens the realtime preview window, which is a member of the command and so outlives the Execute
 * call that opens it non-modally.
 */
#include "source/command/RealtimePreviewCommand.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/PluginIds.h"

namespace {

constexpr LONG kDefaultWidth = 500;
constexpr LONG kDefaultHeight = 100;

}  // namespace

Bool RealtimePreviewCommand::Execute(BaseDocument* /*doc*/) {
  return dialog.Open(TRUE, ID_REALTIME_PREVIEW_COMMAND, -1, -1, kDefaultWidth, kDefaultHeight);
}

LONG RealtimePreviewCommand::GetState(BaseDocument* /*doc*/) { return CMD_ENABLED; }

Bool RealtimePreviewCommand::RestoreLayout(void* secret) {
  // This must be the same id that Execute passes to Open, since the host matches the saved window
  // to its dialog by it.
  return dialog.RestoreLayout(ID_REALTIME_PREVIEW_COMMAND, 0, secret);
}

bool registerRealtimePreviewCommand() {
  return RegisterCommandPlugin(ID_REALTIME_PREVIEW_COMMAND, "Realtime Preview", 0, "tonemapping.tif",
                               "Zorvan Realtime Preview Dialog",
                               new GuardedCommandData<RealtimePreviewCommand>("the realtime preview command")) != FALSE;
}
