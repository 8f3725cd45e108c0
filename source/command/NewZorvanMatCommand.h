// The command that adds a new custom material at the head of the document's materials and selects it.
#pragma once

#include "c4d.h"

class NewZorvanMatCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;
};

bool registerNewZorvanMatCommand();
