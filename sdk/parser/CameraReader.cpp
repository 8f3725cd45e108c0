/*
 * Turns a camera element into a SceneNodeCamera and, as a side effect, stores a white point in the
 * parse context. parseCamera checks the child names, sets name and uid, then lets readCameraBody
 * fill in the rest and rethrows its errors with the element's location. The body passes an
 * aperture_shape element to parseApertureShape, which picks the circular, image or generated form.
 * The paths of the obstacle map and the aperture image are resolved against the base directory.
 */
#include "sdk/parser/CameraReader.h"

#include "sdk/parser/KeyFrameReaders.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/WhitePoint.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan::SceneParser {

namespace {

// The text must equal one of the three names, and anything else throws, an empty text included.
// readCameraBody supplies thin-lens-perspective as the default, so a camera without a camera_type
// element does not end in the throw.
int32_t cameraTypeFromText(const String& text) {
  if (text == String("thin-lens-perspective")) return SceneNodeCamera::CAMERA_TYPE_THIN_LENS_PERSPECTIVE;
  if (text == String("orthographic")) return SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC;
  if (text == String("spherical")) return SceneNodeCamera::CAMERA_TYPE_SPHERICAL;
  throw SceneParserExcep(String("Unknown camera type '") + text +
                         String("', should be either 'thin-lens-perspective', 'orthographic' or 'spherical'."));
}

// A white_point element wins over white_balance when both are present, and with neither the
// context keeps the value it had. Because the result lives in the context and not on the camera, a
// later camera that gives one replaces what an earlier camera set.
void readWhitePoint(SceneParserContext& context, const TiXmlElement& element) {
  if (const TiXmlElement* whitePoint = element.FirstChildElement("white_point")) {
    const TiXmlElement& coordinates = getChildElement(*whitePoint, "chromaticity_coordinates");
    // Both coordinates are read before either is stored, so an error in one cannot leave a
    // half-updated white point.
    const double y = parseChildReal(coordinates, "y");
    const double x = parseChildReal(coordinates, "x");
    context.whitePoint.x = x;
    context.whitePoint.y = y;
  } else if (element.FirstChildElement("white_balance")) {
    const String name = parseChildString(element, "white_balance");
    try {
      const auto [x, y] = getWhiteBalanceChromaticity(name);
      context.whitePoint.x = x;
      context.whitePoint.y = y;
    } catch (const ZorvanException& e) {
      throw SceneParserExcep(e.message + getElementLocationText(element));
    }
  }
}

// Values without a default are required; exposure_duration falls back to 1/30 and both lens shifts
// to 0. The white point reaches the context before the aperture shape and camera type are read, so
// an error in those leaves the context changed although no camera is returned.
void readCameraBody(SceneParserContext& context, const TiXmlElement& element, const ParseDirectories& directories,
                    SceneNodeCamera& camera) {
  parsePositionOrKeyFrames(element, "pos", camera.keyframes);
  camera.up = parseChildVec3(element, "up");
  camera.forwards = parseChildVec3(element, "forwards");
  camera.aperture_radius = parseChildReal(element, "aperture_radius");
  camera.focus_distance = parseChildReal(element, "focus_distance");
  camera.sensor_width = parseChildReal(element, "sensor_width");
  camera.lens_sensor_dist = parseChildReal(element, "lens_sensor_dist");
  camera.exposure_duration = parseChildRealWithDefault(element, "exposure_duration", 1.0 / 30.0);
  camera.lens_shift_up_distance = parseChildRealWithDefault(element, "lens_shift_up_distance", 0.0);
  camera.lens_shift_right_distance = parseChildRealWithDefault(element, "lens_shift_right_distance", 0.0);
  // Presence alone switches this on: the element's text is not looked at.
  camera.autofocus = element.FirstChildElement("autofocus") != nullptr;
  // Zero itself is refused, so a radius of 0 throws while 0.001 passes.
  if (camera.aperture_radius <= 0.0)
    throw SceneParserExcep(String("Aperture_radius must be greater than zero (e.g. 0.001) ") +
                           getElementLocationText(element));
  readWhitePoint(context, element);
  if (const TiXmlElement* map = element.FirstChildElement("obstacle_map"))
    camera.obstacle_map_path = parseObstacleMap(*map, directories);
  // A camera without this element still gets a shape object, so aperture_shape is set on both
  // branches.
  if (const TiXmlElement* shape = element.FirstChildElement("aperture_shape"))
    camera.aperture_shape = parseApertureShape(*shape, directories);
  else
    camera.aperture_shape = Reference<ApertureShape>(new ApertureCircular());
  camera.camera_type = cameraTypeFromText(rethrowAsParserExcep([&] {
    return SceneParseUtils::parseChildStringWithDefault(element, "camera_type", String("thin-lens-perspective"));
  }));
}

}  // namespace

Reference<SceneNode> parseCamera(SceneParserContext& context, const TiXmlElement& element,
                                 const ParseDirectories& directories) {
  // The closing nullptr marks the end of the list. A new child element read by this reader has to
  // be named here too, or documents that use it are refused.
  static const char* const allowed[] = {"pos",
                                        "up",
                                        "forwards",
                                        "aperture_radius",
                                        "focus_distance",
                                        "aspect_ratio",
                                        "sensor_width",
                                        "lens_sensor_dist",
                                        "white_balance",
                                        "autofocus",
                                        "exposure_duration",
                                        "aperture_shape",
                                        "obstacle_map",
                                        "lens_shift_up_distance",
                                        "lens_shift_right_distance",
                                        "keyframe",
                                        "white_point",
                                        "uid",
                                        "name",
                                        "camera_type",
                                        nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeCamera> camera(new SceneNodeCamera());
  camera->setName(rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, "name", String("Camera")); }));
  camera->setUID(parseChildUIDWithDefault(element, "uid"));
  try {
    readCameraBody(context, element, directories, *camera);
  } catch (const SceneParserExcep& e) {
    throw SceneParserExcep(e.message + String(" ") + getElementLocationText(element));
  }
  return camera;
}

// The check admits one child out of the three names, which is why the last line can dereference
// the generated child without testing it. A new shape needs both its name in the list and a branch
// before that line; with the name alone it would reach the null dereference.
Reference<ApertureShape> parseApertureShape(const TiXmlElement& element, const ParseDirectories& directories) {
  static const char* const shapes[] = {"circular", "image", "generated", nullptr};
  checkChildElementsOneOf(element, shapes);
  if (element.FirstChildElement("circular")) return Reference<ApertureShape>(new ApertureCircular());
  if (const TiXmlElement* image = element.FirstChildElement("image")) return parseApertureImage(*image, directories);
  return parseApertureGenerated(*element.FirstChildElement("generated"));
}

Reference<ApertureShape> parseApertureImage(const TiXmlElement& element, const ParseDirectories& directories) {
  static const char* const allowed[] = {"path", nullptr};
  checkAllowedChildElements(element, allowed);
  return Reference<ApertureShape>(
      new ApertureImage(resolvePath(directories.baseDirectory, parseChildString(element, "path"))));
}

// All four values are read before any range test. The offset must be positive and no greater than
// the curvature radius, which makes the radius positive as well. For example, offset 0.5 with
// radius 0.5 passes, while offset 0.6 with radius 0.5 throws.
Reference<ApertureShape> parseApertureGenerated(const TiXmlElement& element) {
  static const char* const allowed[] = {"num_blades", "blade_offset", "blade_curvature_radius", "start_angle", nullptr};
  checkAllowedChildElements(element, allowed);
  const int32_t numBlades = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, "num_blades"); });
  const double bladeOffset = parseChildReal(element, "blade_offset");
  const double curvatureRadius = parseChildReal(element, "blade_curvature_radius");
  const double startAngle = parseChildReal(element, "start_angle");
  if (numBlades < 3) throw SceneParserExcep(String("num_blades must be >= 3"));
  if (bladeOffset <= 0.0) throw SceneParserExcep(String("blade_offset must be > 0"));
  if (bladeOffset > curvatureRadius) throw SceneParserExcep(String("blade_curvature_radius must be >= blade_offset"));
  return Reference<ApertureShape>(new ApertureGenerated(numBlades, bladeOffset, curvatureRadius, startAngle));
}

String parseObstacleMap(const TiXmlElement& element, const ParseDirectories& directories) {
  return resolvePath(directories.baseDirectory, parseChildString(element, "path"));
}

}  // namespace Zorvan::SceneParser
