/*
 * Resumes the shared gActiveRender on command and reports the command as disabled while it cannot
 * resume. Both methods hold gActiveRenderMutex for the whole call, so neither sees the render
 * halfway through a change made under that lock.
 */
#include "source/command/ResumeCommand.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/HostConstants.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"

Bool ResumeCommand::Execute(BaseDocument* /*doc*/) {
  Zorvan::Lock lock(gActiveRenderMutex);
  gActiveRender.resume();
  return TRUE;
}

LONG ResumeCommand::GetState(BaseDocument* /*doc*/) {
  Zorvan::Lock lock(gActiveRenderMutex);
  return gActiveRender.canResume() ? CMD_ENABLED : 0;
}

bool registerResumeCommand() {
  return RegisterCommandPlugin(ID_RESUME_RENDERING_COMMAND, "Resume Rendering", HOST_COMMANDFLAG_0X20000000,
                               "resume.tif", "Zorvan Resume Rendering",
                               new GuardedCommandData<ResumeCommand>("the resume command")) != FALSE;
}
