// The animation tag: a tag with two integer settings that nothing reads. Its registration exists but the
// plug-in's start does not call it, so the host never creates the tag.
#pragma once

#include "c4d.h"
#include "res/description/TAnimationTag.h"

class AnimationTag : public TagData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  LONG Execute(PluginTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* /*bt*/, LONG priority,
               LONG flags) override;

 protected:
  // Made through Alloc only, as the guarded class the host holds.
  AnimationTag() = default;
};

// Registers the tag under its name from the string table; true, registering nothing, when that name is empty.
bool registerAnimationTag();
