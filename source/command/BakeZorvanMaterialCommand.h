// The command "Bake Material on Object": enabled while the selection is one texture tag of a custom material
// on a polygon object; opens the bake dialog for it.
#pragma once

#include "source/command/SelectedTextureTag.h"

class BakeZorvanMaterialCommand : public SelectedTextureTagCommand {
 public:
  Bool Execute(BaseDocument* doc) override;
};

bool registerBakeZorvanMaterialCommand();
