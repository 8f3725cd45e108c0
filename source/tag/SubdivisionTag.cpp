/*
 * Stores mesh subdivision settings on a tag. Init puts the starting values into the node's
 * container, the description methods present and enable them, and Execute succeeds without
 * touching the document or the object.
 */
#include "source/tag/SubdivisionTag.h"

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/GuardedPluginData.h"

#include <new>

// With nothrow, a failed allocation of the object itself gives a null pointer, not an exception.
NodeData* SubdivisionTag::Alloc() { return new (std::nothrow) GuardedTagData<SubdivisionTag>("the subdivision tag"); }

Bool SubdivisionTag::Init(GeListNode* node) {
  BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  data->SetLong(SUBDIVTAG_MAX_SUBDIVISIONS, 3);
  data->SetReal(SUBDIVTAG_CURVATURE_THRESHOLD, 0.1f);
  data->SetReal(SUBDIVTAG_DISPLACEMENT_ERROR, 0.0f);
  return TRUE;
}

Bool SubdivisionTag::GetDDescription(GeListNode* /*node*/, Description* description, LONG& /*flags*/) {
  // The test for null comes first, so a missing description answers FALSE without being
  // dereferenced.
  return description && description->LoadDescription(ID_SUBDIVISION_TAG) ? TRUE : FALSE;
}

Bool SubdivisionTag::GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                                  const BaseContainer* itemDescription) {
  if (!node) return FALSE;
  // Init stores no view-dependent value, so a new tag falls back to FALSE here and its threshold
  // starts out disabled.
  if (id[0].id == SUBDIVTAG_PIXEL_THRESHOLD)
    return static_cast<BaseList2D*>(node)->GetDataInstance()->GetBool(SUBDIVTAG_VIEW_DEPENDENT, FALSE);
  return TagData::GetDEnabling(node, id, data, flags, itemDescription);
}

LONG SubdivisionTag::Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                             LONG /*priority*/, LONG /*flags*/) {
  return EXECUTION_RESULT_OK;
}

bool registerSubdivisionTag() {
  String name = GeLoadString(IDS_SUBDIVISION_TAG);
  if (!name.Content()) return true;
  return RegisterTagPlugin(ID_SUBDIVISION_TAG, name, 1, SubdivisionTag::Alloc, "tSubdivision", "subdivtag.tif", 0) !=
         FALSE;
}
