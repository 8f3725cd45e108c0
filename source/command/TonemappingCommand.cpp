/*
 * Registers the menu command that opens the tonemapping dialog and lets the host restore it with a
 * saved layout. The dialog is a member of the command, so both paths use the same instance.
 */
#include "source/command/TonemappingCommand.h"

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"

namespace {

constexpr LONG kDefaultWidth = 500;
constexpr LONG kDefaultHeight = 100;

}  // namespace

Bool TonemappingCommand::Execute(BaseDocument* /*doc*/) {
  return dialog.Open(TRUE, ID_TONEMAPPING_COMMAND, -1, -1, kDefaultWidth, kDefaultHeight);
}

LONG TonemappingCommand::GetState(BaseDocument* /*doc*/) { return CMD_ENABLED; }

// Uses the same plugin id as Open, so the host can match the saved window to this command.
Bool TonemappingCommand::RestoreLayout(void* secret) { return dialog.RestoreLayout(ID_TONEMAPPING_COMMAND, 0, secret); }

bool registerTonemappingCommand() {
  return RegisterCommandPlugin(ID_TONEMAPPING_COMMAND, "Zorvan Tonemapping", HOST_COMMANDFLAG_0X20000000,
                               "tonemapping.tif", "Zorvan Interactive Tonemapping Dialog",
                               new GuardedCommandData<TonemappingCommand>("the tonemapping command")) != FALSE;
}
