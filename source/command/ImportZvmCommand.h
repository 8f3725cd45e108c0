// The command that imports a renderer material file (".zvm", or a packed ".pzvm" archive, unpacked first into
// the plug-in's settings folder) into the active document: one custom material per material of the file, then
// one dialog with everything the custom material could not take.
#pragma once

#include "c4d.h"

class ImportZvmCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;

 private:
  // The file chosen last (after a ".pzvm", the material file unpacked from it): the file dialog starts there.
  Filename fileName_;
};

bool registerImportZvmCommand();
