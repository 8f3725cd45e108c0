// "Update Image" in the picture viewer's menu: asks the active in-host render for a tonemapped image now.
#pragma once

#include "c4d.h"

class UpdateCommand : public CommandData {
 public:
  // Requests the update while a renderer is held; always true.
  Bool Execute(BaseDocument* doc) override;
  // Enabled while a renderer is held.
  LONG GetState(BaseDocument* doc) override;
};

bool registerUpdateCommand();
