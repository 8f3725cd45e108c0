// The modal settings dialog (dialog resource IDD_SETTINGS_DIALOG): the renderer's location, which the user can
// change with its browse button, and the preview settings with their initial values. No command opens it.
#pragma once

#include "c4d.h"
#include "res/c4d_symbols.h"

// Its entry points guard themselves: nothing thrown inside reaches the host, which gets FALSE instead.
class SettingsDialog : public GeModalDialog {
 public:
  Bool CreateLayout() override;
  // Fails when the renderer cannot be found and the user does not pick its folder when asked.
  Bool InitValues() override;
  Bool Command(LONG id, const BaseContainer& msg) override;

 private:
  Bool initValues();
  Bool command(LONG id, const BaseContainer& msg);
  void showRendererPath();

  Filename rendererPath;
};
