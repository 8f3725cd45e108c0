/*
 * Keeps one camera-visibility switch on a tag: Init turns it off, the description shows it, and
 * Execute leaves the scene alone.
 */
#include "source/tag/ZorvanCompositingTag.h"

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/GuardedPluginData.h"

#include <new>

NodeData* ZorvanCompositingTag::Alloc() {
  // A failed allocation of the object itself gives null here, since nothrow is used.
  return new (std::nothrow) GuardedTagData<ZorvanCompositingTag>("the compositing tag");
}

Bool ZorvanCompositingTag::Init(GeListNode* node) {
  // Storing FALSE explicitly means a new tag hides nothing until the user turns the switch on.
  static_cast<BaseList2D*>(node)->GetDataInstance()->SetBool(COMPOSITINGTAG_INVISIBLE_TO_CAMERA, FALSE);
  return TRUE;
}

Bool ZorvanCompositingTag::GetDDescription(GeListNode* /*node*/, Description* description, LONG& /*flags*/) {
  // A null description answers FALSE before anything is loaded.
  return description && description->LoadDescription(ID_COMPOSITING_TAG) ? TRUE : FALSE;
}

LONG ZorvanCompositingTag::Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                                   LONG /*priority*/, LONG /*flags*/) {
  return EXECUTION_RESULT_OK;
}

bool registerZorvanCompositingTag() {
  String name = GeLoadString(IDS_COMPOSITING_TAG);
  if (!name.Content()) return true;
  return RegisterTagPlugin(ID_COMPOSITING_TAG, name, 1, ZorvanCompositingTag::Alloc, "TZorvanCompositing",
                           "animationtag.tif", 0) != FALSE;
}
