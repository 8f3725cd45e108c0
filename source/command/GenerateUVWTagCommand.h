// The command that turns the selected texture tag's projection into a UVW tag: the generated coordinates go
// into a new UVW tag after the texture tag, whose projection becomes UVW mapping.
#pragma once

#include "source/command/SelectedTextureTag.h"

class GenerateUVWTagCommand : public SelectedTextureTagCommand {
 public:
  Bool Execute(BaseDocument* doc) override;
};

bool registerGenerateUVWTagCommand();
