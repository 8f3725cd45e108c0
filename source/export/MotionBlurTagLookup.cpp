/*
 * Climbs from an object through its parents and cache owners, so generated geometry takes on the
 * motion-blur tag of its generator.
 */
#include "source/export/MotionBlurTagLookup.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/export/ObjectTags.h"

bool findAncestorTagParam(BaseObject* object, Real& factor, const ObjectTags* objectTags) {
  for (BaseObject* op = object; op;) {
    // Tags found beforehand belong to the starting object only; those above it are looked up
    // through the host.
    BaseTag* tag = op == object && objectTags ? objectTags->motionBlur : op->GetTag(HOST_MOTION_BLUR_TAG, 0);
    if (tag) {
      factor = tag->GetDataInstance()->GetReal(HOST_MOTION_BLUR_FACTOR, 1.0f);
      return true;
    }
    BaseObject* up = op->GetUp();
    op = up ? up : op->GetCacheParent();
  }
  return false;
}
