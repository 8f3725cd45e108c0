/*
 * Provides a tag with a single on/off setting, which Init switches on. The tag does no work of its
 * own: Execute only reports success, and the setting takes effect through whoever reads the
 * container.
 */
#include "source/tag/MyExitPortalTag.h"

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/GuardedPluginData.h"

#include <new>

NodeData* MyExitPortalTag::Alloc() { return new (std::nothrow) GuardedTagData<MyExitPortalTag>("the exit portal tag"); }

// Stored explicitly, so a newly made tag counts as enabled without the user touching it.
Bool MyExitPortalTag::Init(GeListNode* node) {
  static_cast<BaseList2D*>(node)->GetDataInstance()->SetBool(EXITPORTALTAG_ENABLED, TRUE);
  return TRUE;
}

Bool MyExitPortalTag::GetDDescription(GeListNode* /*node*/, Description* description, LONG& /*flags*/) {
  return description && description->LoadDescription(ID_EXIT_PORTAL_TAG) ? TRUE : FALSE;
}

LONG MyExitPortalTag::Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                              LONG /*priority*/, LONG /*flags*/) {
  return EXECUTION_RESULT_OK;
}

bool registerMyExitPortalTag() {
  // An empty name skips the registration without making it a failure.
  String name = GeLoadString(IDS_EXIT_PORTAL_TAG);
  if (!name.Content()) return true;
  return RegisterTagPlugin(ID_EXIT_PORTAL_TAG, name, 1, MyExitPortalTag::Alloc, "TMyExitPortal", "ExitPortal.tif", 0) !=
         FALSE;
}
