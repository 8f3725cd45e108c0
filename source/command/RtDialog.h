// The non-modal realtime preview window: a picture (RtDialogUserArea) and a button that starts and stops it.
#pragma once

#include "c4d.h"
#include "source/GuardedDialog.h"
#include "source/command/RtDialogUserArea.h"

class RtDialog : public GeDialog {
 public:
  // The gadgets from the dialog resource, with the picture attached to its user area.
  Bool CreateLayout() override;
  // The start/stop button starts a stopped preview and stops a running one.
  Bool Command(LONG id, const BaseContainer& msg) override;
  // The window may always close.
  Bool AskClose() override { return FALSE; }

  GuardedUserArea<RtDialogUserArea> userArea{"the realtime preview"};
};
