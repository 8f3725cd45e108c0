/*
 * Builds a mesh node from a "mesh" element: settings first, then the scale, then geometry from the
 * first source found, and registration last. Geometry read here gets the scale while it is being
 * parsed, so the node's own scale stays 1. When the context turns external loading off, the node
 * instead keeps the path and the scale with a null mesh. Failures from the different geometry
 * readers are turned into one exception type that carries the element's location.
 */
#include "sdk/parser/MeshReader.h"

#include <cmath>
#include <utility>

#include "sdk/loader/CSModelLoader.h"
#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/ZorvanModelParser.h"
#include "sdk/parser/ZorvanModelParser2.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/files/FileUtils.h"

namespace Zorvan::SceneParser {

namespace {

// The geometry's scale. It is applied as a float, so a number that overflows one (1e39 as well as 1e400) is
// refused: no mesh is read at a scale that is not finite.
double scaleOf(const TiXmlElement& element) {
  // A missing "scale" means 1.0, which leaves the geometry at its written size.
  const double scale = parseChildRealWithDefault(element, "scale", 1.0);
  if (!std::isfinite(static_cast<float>(scale)))
    throw SceneParserExcep(String("The mesh's scale is not a finite number.") + getElementLocationText(element));
  // Returns the double, not the float used in the test, so a deferred mesh keeps the written
  // precision: 0.1 stays 0.1 there, while the immediate path narrows it to the nearest float.
  return scale;
}

// Copies the options that do not depend on the geometry source. "normal_smoothing" is the one
// setting without a default; the others may be left out.
void readSettings(const TiXmlElement& element, SceneNodeMesh& node) {
  node.normal_smoothing =
      rethrowAsParserExcep([&] { return SceneParseUtils::parseChildBool(element, "normal_smoothing"); });
  node.max_num_subdivisions = parseChildCountWithDefault(element, "max_num_subdivisions", 0);
  node.subdivide_pixel_threshold = parseChildRealWithDefault(element, "subdivide_pixel_threshold", 0.0);
  node.subdivision_smoothing = parseChildBoolWithDefault(element, "subdivision_smoothing", true);
  node.subdivide_curvature_threshold = parseChildRealWithDefault(element, "subdivide_curvature_threshold", 0.0);
  node.merge_vertices_with_same_pos_and_normal =
      parseChildBoolWithDefault(element, "merge_vertices_with_same_pos_and_normal", true);
  node.wrap_u = parseChildBoolWithDefault(element, "wrap_u", false);
  node.wrap_v = parseChildBoolWithDefault(element, "wrap_v", false);
  node.view_dependent_subdivision = parseChildBoolWithDefault(element, "view_dependent_subdivision", false);
  node.displacement_error_threshold = parseChildRealWithDefault(element, "displacement_error_threshold", 0.0);
  // Neutral value for geometry that is scaled while being read; keeping the written scale here too
  // would apply it twice. The deferred branch of parseMesh overwrites it, so this function has to
  // run before that branch.
  node.scale = 1.0;
}

// Reads the geometry, turning the readers' and the mesh builders' failures into the parser's.
template <class Read>
void readGeometry(const TiXmlElement& element, Read&& read) {
  // The location text is built once, before the read, and is shared by the four handlers. An
  // exception that matches none of them passes through unchanged.
  const String location = getElementLocationText(element);
  try {
    read();
  } catch (const ZorvanModelParserExcep& e) {
    throw SceneParserExcep(String(("ZorvanModelParserExcep: " + e.message + " ").c_str()) + location);
  } catch (const ZorvanModelParser2Excep& e) {
    throw SceneParserExcep(String(("ZorvanModelParser2Excep: " + e.message).c_str()) + location);
  } catch (const CSModelLoaderExcep& e) {
    throw SceneParserExcep(String((e.what() + " ").c_str()) + location);
  } catch (const ZorvanException& e) {
    throw SceneParserExcep(String("Error while loading mesh: ") + e.message + String(" ") + location);
  }
}

}  // namespace

Reference<SceneNodeMesh> parseMesh(SceneParserContext& context, const TiXmlElement& element,
                                   const String& baseDirectory) {
  static const char* const allowed[] = {"normal_smoothing",
                                        "embedded",
                                        "embedded_2",
                                        "external",
                                        "name",
                                        "scale",
                                        "max_num_subdivisions",
                                        "subdivide_pixel_threshold",
                                        "subdivision_smoothing",
                                        "subdivide_curvature_threshold",
                                        "merge_vertices_with_same_pos_and_normal",
                                        "wrap_u",
                                        "wrap_v",
                                        "view_dependent_subdivision",
                                        "displacement_error_threshold",
                                        "uid",
                                        nullptr};
  checkAllowedChildElements(element, allowed);
  const String name = parseChildString(element, "name");
  // Checked before any geometry is read, so a repeated name costs no loading and leaves the first
  // mesh registered.
  if (context.meshes.find(name))
    throw SceneParserExcep(String("Mesh with name '") + name +
                           String("' already defined; mesh names must be unique. ") + getElementLocationText(element));
  Reference<SceneNodeMesh> node(new SceneNodeMesh());
  node->setUID(parseChildUIDWithDefault(element, "uid"));
  node->setName(name);
  readSettings(element, *node);
  const double writtenScale = scaleOf(element);
  // The narrowing cannot give infinity, because scaleOf has already refused such values.
  const float scale = static_cast<float>(writtenScale);

  // The sources are tried in this order and the first one present is used; an "external" child
  // next to "embedded" is ignored.
  if (const TiXmlElement* embedded = element.FirstChildElement("embedded")) {
    // The mesh must exist before the read, because the lambda dereferences it to pass the target
    // to the parser. If the read throws, the unregistered node is dropped along with the partly
    // filled mesh.
    node->mesh = Reference<Mesh>(new Mesh());
    readGeometry(element, [&] { ZorvanModelParser().parse(*embedded, *node->mesh, scale); });
  } else if (const TiXmlElement* embedded2 = element.FirstChildElement("embedded_2")) {
    node->mesh = Reference<Mesh>(new Mesh());
    readGeometry(element, [&] { ZorvanModelParser2().parse(*embedded2, *node->mesh, scale); });
  } else if (const TiXmlElement* external = element.FirstChildElement("external")) {
    // Stored in both the immediate and the deferred case; the path joined with the base directory
    // stays local to this function.
    node->external_path = parseChildString(*external, "path");
    if (context.loadExternalMeshes) {
      node->mesh = Reference<Mesh>(new Mesh());
      const std::string path = FileUtils::join(baseDirectory.toStdString(), node->external_path.toStdString());
      // Counted like a document: a file named under many mesh elements is read (and held) once for each.
      OpenedFile file(FileUtils::toPlatformSlashes(path));
      // Has to come before the next statement, which moves the opened file into the loader; the
      // variable must not be used after that.
      context.countFileRead(file, "load mesh file");
      readGeometry(element, [&] { CSModelLoader().loadModel(path, std::move(file), *node->mesh, scale); });
    } else {
      // Loaded later by the scene graph's external-data pass, which applies the scale then.
      node->scale = writtenScale;
    }
  } else {
    throw SceneParserExcep(String("Mesh not created. (missing 'embedded', 'embedded_2' or 'external' element) ") +
                           getElementLocationText(element));
  }
  // Registration comes last, so a mesh that failed to load never becomes visible to model elements
  // by name.
  context.meshes.insert(node->getName(), node);
  return node;
}

}  // namespace Zorvan::SceneParser
