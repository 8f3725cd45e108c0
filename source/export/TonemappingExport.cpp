/*
 * Carries the tone-mapping settings held in the context's camera data over to the scene node. One
 * switch picks the kind, and each branch reads the tag values of that kind, with a default for
 * entries the container lacks.
 */
#include "source/export/TonemappingExport.h"

#include "source/export/CameraResponseFunctions.h"
#include "source/export/CameraTagIds.h"
#include "source/export/ExportContext.h"

bool fillTonemapping(const Reference<Zorvan::SceneNodeTonemapping>& tonemapping, const ExportContext& context) {
  Zorvan::SceneNodeTonemapping& tm = *tonemapping;
  const BaseContainer& tag = context.cameraInfo.tagData;
  switch (tag.GetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_REINHARD)) {
    case CAMERATAG_TONEMAPPING_LINEAR:
      tm.tonemapping_type = Zorvan::TONEMAPPING_LINEAR;
      // The same tag entry falls back to 0 here but to 3 in the Reinhard branch, where it feeds
      // pre_scale.
      tm.scale = double(tag.GetReal(CAMERATAG_SCALE, 0.0f));
      break;
    case CAMERATAG_TONEMAPPING_CAMERA:
      tm.tonemapping_type = Zorvan::TONEMAPPING_CAMERA;
      tm.film_iso = double(tag.GetReal(CAMERATAG_FILM_ISO, 200.0f));
      tm.ev_adjust = double(tag.GetReal(CAMERATAG_EV_ADJUST, 0.0f));
      tm.response_function_path = Zorvan::String(cameraResponseFunctionPath(tag.GetLong(CAMERATAG_CRF, 0)));
      break;
    // Also takes values that match no known kind. An empty container arrives here through the
    // switch's default and yields 3, 1 and 10.
    default:
      tm.tonemapping_type = Zorvan::TONEMAPPING_REINHARD;
      tm.pre_scale = double(tag.GetReal(CAMERATAG_SCALE, 3.0f));
      tm.post_scale = double(tag.GetReal(CAMERATAG_POST_SCALE, 1.0f));
      tm.burn = double(tag.GetReal(CAMERATAG_BURN, 10.0f));
      break;
  }
  return true;
}
