/*
 * Lets a menu command ask the active render for a fresh image; both methods hold
 * gActiveRenderMutex while they touch gActiveRender, which the command shares with the rest of the
 * plug-in.
 */
#include "source/command/UpdateCommand.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/HostConstants.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"

Bool UpdateCommand::Execute(BaseDocument* /*doc*/) {
  Zorvan::Lock lock(gActiveRenderMutex);
  gActiveRender.requestUpdate();
  return TRUE;
}

LONG UpdateCommand::GetState(BaseDocument* /*doc*/) {
  Zorvan::Lock lock(gActiveRenderMutex);
  // Without a renderer the state lacks CMD_ENABLED, which greys the entry out.
  return gActiveRender.renderer ? CMD_ENABLED : 0;
}

bool registerUpdateCommand() {
  return RegisterCommandPlugin(ID_UPDATE_IMAGE_COMMAND, "Update Image", HOST_COMMANDFLAG_0X20000000, "convertmats.tif",
                               "Zorvan Update Image",
                               new GuardedCommandData<UpdateCommand>("the update command")) != FALSE;
}
