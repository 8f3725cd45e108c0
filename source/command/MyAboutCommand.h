// The about command and its dialog: the plug-in's title and credits.
#pragma once

#include "c4d.h"

class MyAboutDialog : public GeDialog {
 public:
  Bool CreateLayout() override;
  Bool Command(LONG id, const BaseContainer& msg) override;
};

class MyAboutCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;
};

bool registerMyAboutCommand();
