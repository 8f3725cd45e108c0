/*
 * Translates the camera, tag and output size held in the export context into a camera node and
 * render settings. The two halves are independent: the image settings need only the tag's data and
 * the size, while the camera node also needs the host's camera object. Lens values build on each
 * other, so their order matters: focus distance and field of view give the focal length, which
 * gives the aperture. The film offsets give a shift that ends up either in the sampled keyframes
 * or in the single position.
 */
#include "source/export/CameraExport.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/export/CameraTagIds.h"
#include "source/export/ExportContext.h"
#include "source/export/ModelPlacement.h"
#include "source/export/VectorConversion.h"

#include <algorithm>
#include <cmath>

namespace {

// Width of the film behind every perspective lens, in metres.
constexpr Real sensorWidth = 0.036f;
// Aperture divisor (two f-stops of 8) of a camera without a usable f-number.
constexpr Real untaggedApertureDivisor = 16.0f;
// What a file-name parameter reads as when it is missing while its switch is on.
const char* const missingFileName = "element not found";

// Pairs a white-balance choice of the tag with the CIE xy chromaticity of that white.
struct WhitePointEntry {
  LONG whiteBalance;
  double x;
  double y;
};

// whitePointOf finds its D65 fallback by position, so D65 has to stay at index 3 or the index
// there must change with it.
const WhitePointEntry whitePoints[] = {
    {CAMERATAG_WB_E, 0.333333333333, 0.3333333333333},
    {CAMERATAG_WB_D50, 0.34567, 0.3585},
    {CAMERATAG_WB_D55, 0.33242, 0.34743},
    {CAMERATAG_WB_D65, 0.31273, 0.32902},
    {CAMERATAG_WB_D75, 0.29902, 0.31485},
    {CAMERATAG_WB_A, 0.44757, 0.40745},
    {CAMERATAG_WB_B, 0.34842, 0.35161},
    {CAMERATAG_WB_C, 0.31006, 0.31616},
    {CAMERATAG_WB_9300, 0.2848, 0.2932},
    {CAMERATAG_WB_F2, 0.37207, 0.37512},
    {CAMERATAG_WB_F7, 0.31285, 0.32918},
    {CAMERATAG_WB_F11, 0.38054, 0.37691},
};

// A value the tag cannot offer gets the tag's own default, D65.
const WhitePointEntry& whitePointOf(LONG whiteBalance) {
  for (const WhitePointEntry& entry : whitePoints)
    if (entry.whiteBalance == whiteBalance) return entry;
  return whitePoints[3];
}

Zorvan::String fileParameter(const BaseContainer& bc, LONG id) {
  return toZorvanString(bc.GetFilename(id, Filename(missingFileName)).GetString());
}

// Asks the object itself through its parameter interface, unlike the reads from the copied
// container in cameraInfo.cameraData.
GeData cameraParameter(BaseObject* camera, LONG id) {
  GeData value;
  camera->GetParameter(DescID(id), value);
  return value;
}

// Super-sampling, filters, overlays and region are written only with a tag; without one the render
// settings keep what they held. Size, diffraction and white point are written in both cases.
void fillImageSettings(Zorvan::SceneNodeRenderSettings& rs, const ExportContext& context) {
  const BaseContainer& tag = context.cameraInfo.tagData;
  const bool hasTag = context.cameraInfo.hasCameraTag != 0;

  if (hasTag) {
    rs.setInt("super_sample_factor", tag.GetLong(CAMERATAG_SUPER_SAMPLE_FACTOR, 1));

    switch (tag.GetLong(CAMERATAG_SPLAT_FILTER, 0)) {
      case CAMERATAG_FILTER_MN_CUBIC:
        rs.splatFilter = new Zorvan::SplatFilterMNCubic(double(tag.GetReal(CAMERATAG_SPLAT_RING, 0.0f)),
                                                        double(tag.GetReal(CAMERATAG_SPLAT_BLUR, 0.0f)));
        break;
      case CAMERATAG_FILTER_RADIAL:
        rs.splatFilter = new Zorvan::SplatFilterRadial();
        break;
      default:
        rs.splatFilter = new Zorvan::SplatFilterFastBox();
        break;
    }

    switch (tag.GetLong(CAMERATAG_DOWNSIZE_FILTER, 0)) {
      case CAMERATAG_FILTER_MN_CUBIC:
        rs.downsizeFilter = new Zorvan::DownsizeFilterMNCubic(double(tag.GetReal(CAMERATAG_DOWNSIZE_RING, 0.0f)),
                                                              double(tag.GetReal(CAMERATAG_DOWNSIZE_BLUR, 1.0f)),
                                                              double(tag.GetReal(CAMERATAG_DOWNSIZE_RADIUS, 1.6f)));
        break;
      case CAMERATAG_FILTER_GAUSSIAN:
        rs.downsizeFilter = new Zorvan::DownsizeFilterGaussian();
        break;
      default:
        rs.downsizeFilter = new Zorvan::DownsizeFilterSharp();
        break;
    }

    rs.setBool("watermark", tag.GetBool(CAMERATAG_WATERMARK, FALSE) != 0);
    rs.setBool("info_overlay", tag.GetBool(CAMERATAG_INFO_OVERLAY, FALSE) != 0);

    if (tag.GetBool(CAMERATAG_RENDER_REGION, FALSE)) {
      const LONG x1 = tag.GetLong(CAMERATAG_REGION_X1, 0);
      const LONG x2 = tag.GetLong(CAMERATAG_REGION_X2, 0);
      const LONG y1 = tag.GetLong(CAMERATAG_REGION_Y1, 0);
      const LONG y2 = tag.GetLong(CAMERATAG_REGION_Y2, 0);
      // The corners may be stored in either order, so each axis is sorted: x1 = 300 and x2 = 100
      // give the range 100 to 300.
      rs.renderRegion =
          new Zorvan::RenderRegion(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
    }
  }

  rs.setInt("width", context.width);
  rs.setInt("height", context.height);
  // Everything except the off choice counts as on, so a further diffraction choice in the tag
  // would switch this on too.
  rs.setBool("post_process_diffraction", tag.GetLong(CAMERATAG_DIFFRACTION, 0) != CAMERATAG_DIFFRACTION_OFF);
  rs.setBool("aperture_diffraction", tag.GetBool(CAMERATAG_APERTURE_DIFFRACTION, FALSE) != 0);

  // Two different defaults meet here: a tag that lacks the choice gets E (1/3, 1/3), while a
  // camera without a tag gets D65. A stored value missing from the table also ends at D65.
  const WhitePointEntry& white =
      whitePointOf(hasTag ? tag.GetLong(CAMERATAG_WHITE_BALANCE, CAMERATAG_WB_E) : CAMERATAG_WB_D65);
  rs.setWhitePoint(white.x, white.y);
}

void fillCameraNode(Zorvan::SceneNodeCamera& cam, BaseObject* object, ExportContext& context) {
  const BaseContainer& data = context.cameraInfo.cameraData;
  const BaseContainer& tag = context.cameraInfo.tagData;
  const bool hasTag = context.cameraInfo.hasCameraTag != 0;
  const Real unitScale = context.unitScale;

  // Converted before dividing, since whole numbers would turn 1920 / 1080 into 1 instead of about
  // 1.78.
  const Real aspect = Real(context.width) / Real(context.height);
  cam.exposure_duration = double(context.shutterTime);
  cam.focus_distance = double(data.GetReal(HOST_CAMERA_FOCUS, 0.0f) * unitScale);

  // Projection 1 becomes orthographic; every other host projection is exported as perspective.
  if (cameraParameter(object, HOST_CAMERA_PROJECTION).GetLong() == 1) {
    cam.camera_type = Zorvan::SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC;
    const double zoom = double(cameraParameter(object, HOST_CAMERA_ZOOM).GetReal());
    // The width shrinks as the zoom grows: zoom 2 gives 1024 / 2 = 512 host units, which a
    // unitScale of 0.01 turns into 5.12 m.
    cam.sensor_width = 1024.0 / zoom * double(unitScale);
  } else {
    cam.camera_type = Zorvan::SceneNodeCamera::CAMERA_TYPE_THIN_LENS_PERSPECTIVE;
    cam.sensor_width = double(sensorWidth);
  }

  const double fov = double(cameraParameter(object, HOST_CAMERA_FOV).GetReal());
  // Half the film width over the tangent of half the view angle, in radians. For 90 degrees the
  // tangent is 1 and the distance 0.036 / 2 = 0.018 m. Orthographic cameras get this value too,
  // still based on the 36 mm film.
  cam.lens_sensor_dist = double(Real(double(sensorWidth) / (2.0 * std::tan(fov / 2.0))));

  // Thin-lens focal length, and an aperture of focal length / (2 x f-number). An f-number of 0 or below
  // would give an infinite or negative aperture, so such a tag counts as no f-number.
  const Real focalLength = Real(1.0 / (1.0 / cam.focus_distance + 1.0 / cam.lens_sensor_dist));
  // Example: a lens distance of 0.018 m and a focus of 2 m give a focal length of about 0.01784 m.
  // An f-number of 2.8 divides it by 5.6, for a radius of about 3.2 mm; without a tag the divisor
  // 16 gives about 1.1 mm.
  const Real fNumber = hasTag ? tag.GetReal(CAMERATAG_F_NUMBER, 0.0f) : 0.0f;
  const Real divisor = fNumber > 0.0f ? 2.0f * fNumber : untaggedApertureDivisor;
  // A focus distance of 0 makes its reciprocal infinite, so the focal length and this radius both
  // come out as 0.
  cam.aperture_radius = double(focalLength / divisor);

  // An absent choice reads as circular, which also serves cameras without a tag. A value outside
  // the three cases leaves the node's own aperture shape in place.
  switch (tag.GetLong(CAMERATAG_APERTURE_SHAPE, CAMERATAG_APERTURE_CIRCULAR)) {
    case CAMERATAG_APERTURE_GENERATED:
      cam.aperture_shape = new Zorvan::ApertureGenerated(
          tag.GetLong(CAMERATAG_BLADES, 0), double(tag.GetReal(CAMERATAG_BLADE_OFFSET, 0.0f)),
          double(tag.GetReal(CAMERATAG_BLADE_CURVATURE, 0.0f)), double(tag.GetReal(CAMERATAG_START_ANGLE, 0.0f)));
      break;
    case CAMERATAG_APERTURE_IMAGE:
      cam.aperture_shape = new Zorvan::ApertureImage(fileParameter(tag, CAMERATAG_APERTURE_IMAGE_FILE));
      break;
    case CAMERATAG_APERTURE_CIRCULAR:
      cam.aperture_shape = new Zorvan::ApertureCircular();
      break;
    default:
      break;
  }

  if (tag.GetBool(CAMERATAG_OBSTACLE_MAP, FALSE))
    cam.obstacle_map_path = fileParameter(tag, CAMERATAG_OBSTACLE_MAP_FILE);

  // Without a tag the camera focuses by itself; with one, autofocus stays off unless the tag
  // switches it on.
  cam.autofocus = hasTag ? tag.GetBool(CAMERATAG_AUTOFOCUS, FALSE) == 1 : true;

  // The lens shift is measured on the 36 mm film, also for orthographic cameras.
  const Real sensorHeight = sensorWidth / aspect;
  // The offsets are fractions of the film size. At 1920 x 1080 the film is 0.036 / 1.778 = 0.02025
  // m high, so a Y offset of 0.1 shifts by -0.002025 m, and an X offset of 0.1 by 0.0036 m.
  const Real shiftUp = -data.GetReal(HOST_CAMERA_FILM_OFFSET_Y, 0.0f) * sensorHeight;
  const Real shiftRight = data.GetReal(HOST_CAMERA_FILM_OFFSET_X, 0.0f) * sensorWidth;
  cam.lens_shift_up_distance = double(shiftUp);
  cam.lens_shift_right_distance = double(shiftRight);

  const Matrix mg = object->GetMg();
  // The renderer shifts the image by moving the lens; the camera moves the other way so that the view
  // stays where the host shows it.
  const Vector shift = mg.v2 * shiftUp + mg.v1 * shiftRight;

  // With motion blur the sampled keyframes carry position and orientation; the single position and
  // directions below are left out.
  if (sampleMotionBlurTransforms(cam.keyframes, object, mg, context, shift)) return;
  // Only the host position is scaled. The shift comes from the film size and is in metres already,
  // so scaling it as well would shrink or enlarge it.
  const Vector position = mg.off * unitScale - shift;
  cam.setPosition(toZorvanVector(position, true));
  cam.up = toZorvanVector(mg.v2, true);
  cam.forwards = toZorvanVector(mg.v3, true);
}

}  // namespace

bool fillCamera(const Reference<Zorvan::SceneNodeCamera>& camera,
                const Reference<Zorvan::SceneNodeRenderSettings>& renderSettings, ExportContext& context) {
  if (renderSettings) fillImageSettings(*renderSettings, context);
  // Comes after the image settings and does not affect them, so size and white point are set even
  // when the scene has no camera.
  if (BaseObject* object = context.cameraInfo.camera) fillCameraNode(*camera, object, context);
  return true;
}
