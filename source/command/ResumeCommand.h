// "Resume Rendering" in the picture viewer's menu: resumes the paused renderer of the active in-host render.
#pragma once

#include "c4d.h"

class ResumeCommand : public CommandData {
 public:
  // Resumes the held renderer, if any; always true.
  Bool Execute(BaseDocument* doc) override;
  // Enabled while a renderer is held and paused.
  LONG GetState(BaseDocument* doc) override;
};

bool registerResumeCommand();
