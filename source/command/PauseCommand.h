// "Pause Rendering" in the picture viewer's menu: pauses the renderer of the active in-host render.
#pragma once

#include "c4d.h"

class PauseCommand : public CommandData {
 public:
  // Pauses the held renderer, if any; always true.
  Bool Execute(BaseDocument* doc) override;
  // Enabled while a renderer is held and not paused.
  LONG GetState(BaseDocument* doc) override;
};

bool registerPauseCommand();
