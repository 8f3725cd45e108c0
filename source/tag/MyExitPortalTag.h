// The exit-portal tag: turns its polygon object into an exit portal while it is enabled, and keeps the object
// out of the scene while it is not. The exporter reads its settings container.
#pragma once

#include "c4d.h"
#include "res/description/TMyExitPortal.h"

class MyExitPortalTag : public TagData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  LONG Execute(PluginTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* /*bt*/, LONG priority,
               LONG flags) override;

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  MyExitPortalTag() = default;
};

// Registers the tag under its name from the string table; true, registering nothing, when that name is empty.
bool registerMyExitPortalTag();
