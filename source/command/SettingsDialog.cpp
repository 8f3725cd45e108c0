#include "source/command/SettingsDialog.h"

#include "source/EntryGuard.h"
#include "source/RendererLocation.h"

namespace {

// The message a gadget's action sends to the dialog ('bACT').
constexpr LONG kActionMessage = 0x62414354;
// Named in the console line of a failure that reached an entry point.
constexpr const char* kOwner = "the settings dialog";
// The whole range of the real gadgets without limits of their own.
constexpr Real kUnlimited = 9e18f;

// Both wishes: the application in the folder, and the console variant where an install has one.
bool findRenderer(Filename& path) { return findRendererDirectory(path, true, true); }

}  // namespace

Bool SettingsDialog::CreateLayout() {
  return guardEntry("CreateLayout", kOwner, Bool(FALSE), [&] {
    return GeModalDialog::CreateLayout() && LoadDialogResource(IDD_SETTINGS_DIALOG, nullptr, 0);
  });
}

Bool SettingsDialog::InitValues() {
  return guardEntry("InitValues", kOwner, Bool(FALSE), [&] { return initValues(); });
}

Bool SettingsDialog::Command(LONG id, const BaseContainer& msg) {
  return guardEntry("Command", kOwner, Bool(FALSE), [&] { return command(id, msg); });
}

Bool SettingsDialog::initValues() {
  SetLong(IDC_SETTINGS_CHOICE_1, 1670);
  SetLong(IDC_SETTINGS_CHOICE_2, 1685);
  SetReal(IDC_SETTINGS_COUNT, 2.0f, 0.0f, 50.0f, 1.0f, FORMAT_LONG);
  SetReal(IDC_SETTINGS_VALUE_1, 0.0f, -kUnlimited, kUnlimited, 1.0f, FORMAT_REAL);
  SetReal(IDC_SETTINGS_VALUE_2, 0.1f, -kUnlimited, kUnlimited, 1.0f, FORMAT_REAL);
  SetBool(IDC_SETTINGS_SWITCH, TRUE);
  SetLong(IDC_SETTINGS_CHOICE_3, 1722);

  if (!findRenderer(rendererPath)) {
    askRendererDirectory();
    if (!findRenderer(rendererPath)) return FALSE;
  }
  showRendererPath();
  return TRUE;
}

Bool SettingsDialog::command(LONG id, const BaseContainer& /*msg*/) {
  if (id == IDC_SETTINGS_CLOSE) {
    Close(FALSE);
  } else if (id == IDC_SETTINGS_BROWSE) {
    askRendererDirectory();
    findRenderer(rendererPath);
    showRendererPath();
    BaseContainer action(kActionMessage);
    BaseContainer result;
    Message(action, result);
  }
  return TRUE;
}

void SettingsDialog::showRendererPath() { SetString(IDC_SETTINGS_RENDERER_DIR, rendererPath.GetString()); }
