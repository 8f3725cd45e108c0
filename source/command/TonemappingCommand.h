// "Zorvan Tonemapping" in the picture viewer's menu: opens the tonemapping dialog next to the running render.
#pragma once

#include "c4d.h"
#include "source/GuardedDialog.h"
#include "source/command/TonemappingDialog.h"

class TonemappingCommand : public CommandData {
 public:
  // Opens the dialog non-modally; the host's answer.
  Bool Execute(BaseDocument* doc) override;
  // Always enabled.
  LONG GetState(BaseDocument* doc) override;
  // Puts the dialog back where the host's layout had it.
  Bool RestoreLayout(void* secret) override;

  GuardedDialog<TonemappingDialog> dialog{"the tonemapping dialog"};
};

bool registerTonemappingCommand();
