/*
 * Supplies a tag type whose two integer settings start at 0 and whose execution changes nothing.
 * Once registered, the host creates instances through Alloc, Init fills the container, and the
 * panel comes straight from the description resource.
 */
#include "source/tag/AnimationTag.h"

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/GuardedPluginData.h"

#include <new>

// The nothrow form gives the host a null pointer when memory runs out, instead of an exception.
NodeData* AnimationTag::Alloc() { return new (std::nothrow) GuardedTagData<AnimationTag>("the animation tag"); }

Bool AnimationTag::Init(GeListNode* node) {
  BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  data->SetLong(ANIMTAG_PARAM_70001, 0);
  data->SetLong(ANIMTAG_PARAM_70002, 0);
  return TRUE;
}

Bool AnimationTag::GetDDescription(GeListNode* /*node*/, Description* description, LONG& /*flags*/) {
  return description && description->LoadDescription(ID_ANIMATION_TAG) ? TRUE : FALSE;
}

LONG AnimationTag::Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                           LONG /*priority*/, LONG /*flags*/) {
  return EXECUTION_RESULT_OK;
}

bool registerAnimationTag() {
  // A missing name counts as success, so the caller cannot tell it from a completed registration.
  String name = GeLoadString(IDS_ANIMATION_TAG);
  if (!name.Content()) return true;
  return RegisterTagPlugin(ID_ANIMATION_TAG, name, 1, AnimationTag::Alloc, "TAnimationTag", "animationtag.tif", 0) !=
         FALSE;
}
