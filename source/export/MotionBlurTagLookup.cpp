#include "source/export/MotionBlurTagLookup.h"

#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"

bool findAncestorTagParam(BaseObject* object, Real& factor) {
  for (BaseObject* op = object; op;) {
    if (BaseTag* tag = op->GetTag(HOST_MOTION_BLUR_TAG, 0)) {
      factor = tag->GetDataInstance()->GetReal(HOST_MOTION_BLUR_FACTOR, 1.0f);
      return true;
    }
    BaseObject* up = op->GetUp();
    op = up ? up : op->GetCacheParent();
  }
  return false;
}
