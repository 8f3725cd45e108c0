// The command that places an instance object after each selected object (or one unlinked instance at the top
// when nothing is selected).
#pragma once

#include "c4d.h"

class CreateInstancesCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;
};

bool registerCreateInstancesCommand();
