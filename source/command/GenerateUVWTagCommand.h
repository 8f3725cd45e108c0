// The command that turns the selected texture tag's projection into a UVW tag: the generated coordinates go
// into a new UVW tag after the texture tag, whose projection becomes UVW mapping.
#pragma once

#include "platform/host/CommandData.h"
#include "source/command/SelectedTextureTag.h"

class GenerateUVWTagCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;
  LONG GetState(BaseDocument* doc) override;

 private:
  // What the last GetState accepted.
  SelectedTextureTag selected_;
};

bool registerGenerateUVWTagCommand();
