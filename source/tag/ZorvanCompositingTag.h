// The compositing tag: makes the models of its object and of everything below it invisible to the camera
// (the nearest tag above an object decides). The exporter reads its settings container.
#pragma once

#include "c4d.h"
#include "res/description/TZorvanCompositing.h"

class ZorvanCompositingTag : public TagData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  LONG Execute(PluginTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* /*bt*/, LONG priority,
               LONG flags) override;

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  ZorvanCompositingTag() = default;
};

// Registers the tag under its name from the string table; true, registering nothing, when that name is empty.
bool registerZorvanCompositingTag();
