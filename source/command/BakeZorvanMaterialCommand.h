// The command "Bake Material on Object": enabled while the selection is one texture tag of a custom material
// on a polygon object; opens the bake dialog for it.
#pragma once

#include "platform/host/CommandData.h"
#include "source/command/SelectedTextureTag.h"

class BakeZorvanMaterialCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;
  LONG GetState(BaseDocument* doc) override;

 private:
  // What the last GetState accepted.
  SelectedTextureTag selected_;
};

bool registerBakeZorvanMaterialCommand();
