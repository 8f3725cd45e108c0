/*
 * Both methods hold gActiveRenderMutex while they use gActiveRender, so the held renderer cannot
 * be exchanged by another holder of that lock in the middle of a call.
 */
#include "source/command/PauseCommand.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/HostConstants.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"

Bool PauseCommand::Execute(BaseDocument* /*doc*/) {
  Zorvan::Lock lock(gActiveRenderMutex);
  gActiveRender.pause();
  return TRUE;
}

LONG PauseCommand::GetState(BaseDocument* /*doc*/) {
  Zorvan::Lock lock(gActiveRenderMutex);
  return gActiveRender.canPause() ? CMD_ENABLED : 0;
}

bool registerPauseCommand() {
  // The name is a literal, so registration does not depend on the string table.
  return RegisterCommandPlugin(ID_PAUSE_RENDERING_COMMAND, "Pause Rendering", HOST_COMMANDFLAG_0X20000000, "pause.tif",
                               "Zorvan Pause Rendering",
                               new GuardedCommandData<PauseCommand>("the pause command")) != FALSE;
}
