// The modal settings dialog (dialog resource IDD_SETTINGS_DIALOG): the renderer's location, which the user can
// change with its browse button, and the preview settings with their initial values. No command opens it.
#pragma once

#include "c4d.h"

constexpr LONG IDD_SETTINGS_DIALOG = 10030;
// Gadgets of the dialog resource.
constexpr LONG IDC_SETTINGS_CHOICE_1 = 1668;
constexpr LONG IDC_SETTINGS_CLOSE = 1676;
constexpr LONG IDC_SETTINGS_BROWSE = 1680;
constexpr LONG IDC_SETTINGS_RENDERER_DIR = 1682;
constexpr LONG IDC_SETTINGS_CHOICE_2 = 1683;
constexpr LONG IDC_SETTINGS_COUNT = 1715;
constexpr LONG IDC_SETTINGS_VALUE_1 = 1717;
constexpr LONG IDC_SETTINGS_VALUE_2 = 1719;
constexpr LONG IDC_SETTINGS_SWITCH = 1720;
constexpr LONG IDC_SETTINGS_CHOICE_3 = 1721;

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
