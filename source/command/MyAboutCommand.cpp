/*
 * Shows the title and credits in a modal dialog that lives on the stack of Execute. The host calls
 * CreateLayout while opening it, and Command closes it again on OK.
 */
#include "source/command/MyAboutCommand.h"

#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/PluginVersion.h"
#include "source/command/CommandRegistration.h"
#include "source/GuardedDialog.h"
#include "source/GuardedPluginData.h"

namespace {

constexpr LONG kTitleText = 177162;
constexpr LONG kCreditText = 177163;

const char* const kCredits[] = {
    "Plug-in by Haldrun Technologies",
    "Spectral rendering by the Zorvan renderer",
    "Documentation: http://docs.zorvan.example/cinema4d",
};

}  // namespace

Bool MyAboutDialog::CreateLayout() {
  SetTitle("About");
  AddStaticText(kTitleText, 0, 500, 10, toHostString(PLUGIN_TITLE), 0);
  bool first = true;
  for (const char* line : kCredits) {
    // The credit lines share one gadget id, so a single line cannot be addressed through it later.
    AddStaticText(kCreditText, 0, 500, 10, line, 0);
    // Separates the first credit line from the ones after it.
    if (first) AddSeparatorH(500);
    first = false;
  }
  AddDlgGroup(DLG_OK);
  return TRUE;
}

Bool MyAboutDialog::Command(LONG id, const BaseContainer& /*msg*/) {
  if (id == DLG_OK) Close();
  return TRUE;
}

Bool MyAboutCommand::Execute(BaseDocument* /*doc*/) {
  GuardedDialog<MyAboutDialog> dialog("the about dialog");
  // FALSE opens the dialog modally: Open returns after it is closed, so the local object outlives
  // its window.
  return dialog.Open(FALSE, 0, -1, -1, 0, 0, 0);
}

bool registerMyAboutCommand() {
  return registerNamedCommand(ID_MY_ABOUT_COMMAND, IDS_MY_ABOUT_COMMAND, 0, "About.tif", "About", []() -> CommandData* {
    return new GuardedCommandData<MyAboutCommand>("the about command");
  });
}
