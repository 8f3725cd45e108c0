// "Render with Zorvan": exports the active document for the renderer application and launches it, behind a
// modal progress dialog.
#pragma once

#include "c4d.h"

class QuickRenderCommand : public CommandData {
 public:
  // true once the renderer was launched; false when the renderer could not be found or the export failed.
  Bool Execute(BaseDocument* doc) override;
};

// Registers the command under its name from the string table; true, registering nothing, when that name is empty.
bool registerQuickRenderCommand();
