// "Realtime Preview": opens the realtime preview window. Nothing registers it at the plug-in's start, so users
// never reach it; registerRealtimePreviewCommand is there for whoever wants it.
#pragma once

#include "c4d.h"
#include "source/GuardedDialog.h"
#include "source/command/RtDialog.h"

class RealtimePreviewCommand : public CommandData {
 public:
  // Opens the window non-modally; the host's answer.
  Bool Execute(BaseDocument* doc) override;
  // Always enabled.
  LONG GetState(BaseDocument* doc) override;
  // Puts the window back where the host's layout had it.
  Bool RestoreLayout(void* secret) override;

  GuardedDialog<RtDialog> dialog{"the realtime preview dialog"};
};

bool registerRealtimePreviewCommand();
