#include "tools/hostsim/SceneCheck.h"

#include "tools/hostsim/FileStart.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <new>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <tinyxml.h>

#include "sdk/material/Rotation.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/WholeSceneLoader.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "tools/hostsim/FailureText.h"
#include "tools/hostsim/ModelImport.h"
#include "tools/hostsim/TerminalLines.h"
#include "utils/files/FileIO.h"
#include "utils/files/FileUtils.h"

namespace {

using namespace Zorvan;

// How far a unit vector (a mesh normal, a rotation axis) may stray from length 1 in its last bits.
constexpr double kUnitTolerance = 1e-3;

// The element each kind of node is written as.
std::string elementNameOf(int32_t type) {
  switch (type) {
    case NODE_TYPE_CAMERA:
      return "camera";
    case NODE_TYPE_RENDER_SETTINGS:
      return "renderer_settings";
    case NODE_TYPE_MATERIAL:
      return "material";
    case NODE_TYPE_MESH:
      return "mesh";
    case NODE_TYPE_MODEL:
      return "model2";
    case NODE_TYPE_SPHERE:
      return "sphere";
    case NODE_TYPE_MEDIUM:
      return "medium";
    case NODE_TYPE_TONEMAPPING:
      return "tonemapping";
    case NODE_TYPE_BACKGROUND_SETTINGS:
      return "background_settings";
    case NODE_TYPE_METADATA:
      return "metadata";
    case NODE_TYPE_PARAMETRIC_SURFACE:
      return "parametric_surface";
    case NODE_TYPE_SCATTER:
      return "scatter";
    case NODE_TYPE_SECTION_PLANE:
      return "section_plane";
    default:
      return "node of type " + std::to_string(type);
  }
}

bool isFinite(const Vec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Elements of a written material or medium whose text is a name, a path or code, never numbers (a material may
// well be called "NaN").
bool holdsText(const std::string& element) {
  static const std::set<std::string> kTextElements = {"name",         "path",          "shader",      "nk_data",
                                                      "private_data", "include",       "description", "model",
                                                      "plugin_name",  "voxeldata_path"};
  return kTextElements.count(element) != 0 ||
         (element.size() > 5 && element.compare(element.size() - 5, 5, "_name") == 0);
}

// Whether the text is a list of numbers one of which is infinite or NaN (as the writer spells them: "Inf",
// "-Inf", "NaN"). A text with a word that is no number is no list of numbers.
bool holdsNonFiniteNumber(const char* text) {
  bool nonFinite = false;
  for (const char* p = text ? text : ""; *p;) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    const char* end = p;
    while (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') ++end;
    if (end == p) break;
    double value = 0.0;
    const auto [stop, ec] = std::from_chars(p, end, value);
    if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return false;
    if (ec == std::errc() && !std::isfinite(value)) nonFinite = true;
    p = end;
  }
  return nonFinite;
}
double lengthOf(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Why a file the loader refused is no scene document at all, when it is a regular file that has content but does not
// start like an XML document (its first byte after blanks and a UTF-8 byte-order mark is not '<'): a model file
// or a picture given by mistake. Empty otherwise: the loader's message says what is wrong then.
std::string whyNoDocument(const std::string& path) {
  const FileStart start = howFileStarts(path);
  if (start != FileStart::other && start != FileStart::utf16) return std::string();
  const std::string extension = std::filesystem::path(path).extension().string();
  const bool model = extension == ".obj" || extension == ".ply" || extension == ".zvmesh";
  return "'" + path + "' is no scene document: a scene is an XML document, and this file does not start with '<'" +
         (model ? " (it is a model file: 'hostsim export' writes a scene of it)." : ".");
}

// The folder of the inifile.xml that sets nothing, which hostsim brings along: the check writes nothing.
constexpr const char* kSettingsFolder = ZV_CHECK_SETTINGS_FOLDER;

Reference<SceneNodeRoot> loadWithDefaultSettings(const std::string& scenePath) {
  SceneParserContext context;
  return SceneParser::loadScene(context, String(scenePath),
                                {String(FileUtils::getDirectory(scenePath)), String(kSettingsFolder)}, String());
}

// The checks of one loaded scene, node by node; what they find goes to the report.
class SceneCheck {
 public:
  SceneCheck(SceneNodeRoot& root, SceneCheckReport& report) : root_(root), report_(report) {}

  void run() {
    for (const Reference<SceneNode>& node : root_.getChildren()) ++report_.elements[elementNameOf(node->getType())];
    if (!attempt([&] { validateSceneGraph(root_); })) return;
    // Binding resolves every stored uid; a reference to no node, or to one of the wrong kind, fails it.
    if (!attempt([&] { root_.finalise(String(report_.scenePath)); })) return;
    std::set<std::string> meshFiles;
    for (const Reference<SceneNode>& node : root_.getChildren()) {
      const size_t problemsBefore = report_.problems.size();
      switch (node->getType()) {
        case NODE_TYPE_MESH:
          checkMesh(static_cast<const SceneNodeMesh&>(*node), meshFiles);
          break;
        case NODE_TYPE_MODEL:
          checkModel(static_cast<const SceneNodeModel&>(*node));
          break;
        case NODE_TYPE_SPHERE:
          checkSphere(static_cast<const SceneNodeSphere&>(*node));
          break;
        case NODE_TYPE_CAMERA:
          checkKeyFrames(*node, static_cast<const SceneNodeCamera&>(*node).keyframes);
          break;
        case NODE_TYPE_SECTION_PLANE:
          checkSectionPlane(static_cast<const SceneNodeSectionPlane&>(*node));
          break;
        case NODE_TYPE_RENDER_SETTINGS:
          checkSettings(static_cast<const SceneNodeRenderSettings&>(*node));
          break;
        default:
          break;
      }
      // Every other number the node holds, where the checks above found nothing to say about it. A mesh's
      // settings are checked above and its geometry as it is read; metadata holds only text.
      if (report_.problems.size() == problemsBefore && node->getType() != NODE_TYPE_MESH &&
          node->getType() != NODE_TYPE_METADATA)
        checkWrittenNumbers(*node);
    }
  }

 private:
  template <class Action>
  bool attempt(Action&& action) {
    try {
      action();
      return true;
    } catch (const std::bad_alloc&) {
      throw;  // no fault of the scene
    } catch (...) {
      problem(currentFailureText());
      return false;
    }
  }

  void problem(const std::string& text) { report_.problems.push_back(text); }

  static std::string describe(const SceneNode& node) {
    return elementNameOf(node.getType()) + " '" + node.getName().toStdString() + "' (uid " +
           std::to_string(node.getUID()) + ")";
  }

  void notFinite(const SceneNode& node, const std::string& what) {
    problem(describe(node) + ": " + what + " is not finite.");
  }

  void checkMesh(const SceneNodeMesh& node, std::set<std::string>& files) {
    const std::pair<const char*, double> settings[] = {
        {"subdivide_pixel_threshold", node.subdivide_pixel_threshold},
        {"subdivide_curvature_threshold", node.subdivide_curvature_threshold},
        {"displacement_error_threshold", node.displacement_error_threshold},
        {"scale", node.scale}};
    for (const auto& [name, value] : settings)
      if (!std::isfinite(value)) notFinite(node, std::string("its ") + name);
    if (!node.mesh) return;
    const Mesh& mesh = *node.mesh;
    for (uint64_t i = 0; i < mesh.normals.size(); ++i) {
      const Vec3f& n = mesh.normals[i];
      const double length = lengthOf(n.x, n.y, n.z);
      if (!(std::fabs(length - 1.0) <= kUnitTolerance)) {
        problem(describe(node) + ": the normal of vertex " + std::to_string(i) + " has the length " +
                std::to_string(length) + ", not 1.");
        break;
      }
    }
    const std::string file =
        FileUtils::join(FileUtils::getDirectory(report_.scenePath), node.external_path.toStdString());
    if (!node.external_path.empty() && !files.insert(file).second) return;
    // A mesh file the export would refuse is no part of a whole scene either.
    if (!node.external_path.empty())
      if (const std::string refusal = noPolygonsRefusal(file, mesh); !refusal.empty()) problem(refusal);
    ++report_.meshFiles;
    report_.triangles += mesh.triangles.size() + 2 * mesh.quads.size();
    report_.vertices += mesh.verts.size();
  }

  void checkModel(const SceneNodeModel& model) {
    if (!std::isfinite(model.scale)) notFinite(model, "its scale");
    checkKeyFrames(model, model.keyframes);
    if (model.rotation) checkRotation(model, *model.rotation);
  }

  void checkSphere(const SceneNodeSphere& sphere) {
    if (!std::isfinite(sphere.radius)) notFinite(sphere, "its radius");
    checkKeyFrames(sphere, sphere.keyframes);
  }

  void checkSectionPlane(const SceneNodeSectionPlane& plane) {
    if (!isFinite(plane.point)) notFinite(plane, "its point");
    if (!isFinite(plane.normal)) notFinite(plane, "its normal");
  }

  void checkSettings(const SceneNodeRenderSettings& settings) {
    for (const auto& entry : settings.settings)
      if (entry.value->type == SETTING_TYPE_DOUBLE &&
          !std::isfinite(static_cast<const DoubleSetting&>(*entry.value).value))
        notFinite(settings, "the setting '" + entry.key.toStdString() + "'");
  }

  // Every number of a node is finite: a material's spectra, parameters and textures, a medium's, the camera's,
  // the tone mapping's, a scatter's density, a model's emission scales. The node classes have no common way to
  // list their numbers, so they are read from the node's own element as the writer gives it, which spells a
  // non-finite number "Inf" or "NaN".
  void checkWrittenNumbers(const SceneNode& node) {
    std::string text;
    if (!attempt([&] { text = node.toXMLString().toStdString(); })) return;
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error() || !document.RootElement()) {
      problem(describe(node) + ": its element cannot be written and read back.");
      return;
    }
    checkNumbersBelow(node, *document.RootElement());
  }

  void checkNumbersBelow(const SceneNode& node, const TiXmlElement& parent) {
    for (const TiXmlElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (e->FirstChildElement())
        checkNumbersBelow(node, *e);
      else if (!holdsText(e->ValueStr()) && holdsNonFiniteNumber(e->GetText()))
        notFinite(node, "<" + e->ValueStr() + "> ('" + std::string(e->GetText()) + "')");
    }
  }

  // Each key's position, time and angle are finite and its rotation axis is a unit vector.
  void checkKeyFrames(const SceneNode& node, const Vector<KeyFrame>& keys) {
    for (uint64_t i = 0; i < keys.size(); ++i) {
      const KeyFrame& key = keys[i];
      const std::string which = "keyframe " + std::to_string(i);
      if (!isFinite(key.pos)) notFinite(node, "the position of " + which);
      if (!std::isfinite(key.time)) notFinite(node, "the time of " + which);
      if (!std::isfinite(key.angle)) notFinite(node, "the rotation angle of " + which);
      const double length = lengthOf(key.axis.x, key.axis.y, key.axis.z);
      if (!std::isfinite(length))
        notFinite(node, "the rotation axis of " + which);
      else if (!(std::fabs(length - 1.0) <= kUnitTolerance))
        problem(describe(node) + ": the rotation axis of " + which + " has the length " + std::to_string(length) +
                ", not 1.");
    }
  }

  // A rotation matrix may scale and shear, but it must not flatten space (determinant 0).
  void checkRotation(const SceneNode& node, const Rotation& rotation) {
    if (rotation.getType() != ROTATION_TYPE_MATRIX) return;
    const double* a = static_cast<const MatrixRotation&>(rotation).matrix;
    double largest = 0.0;
    for (int i = 0; i < 9; ++i) {
      if (!std::isfinite(a[i])) {
        notFinite(node, "its rotation matrix");
        return;
      }
      largest = std::max(largest, std::fabs(a[i]));
    }
    const double determinant =
        a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
    if (std::fabs(determinant) <= 1e-12 * largest * largest * largest)
      problem(describe(node) + ": its rotation matrix flattens space (its determinant is 0).");
  }

  SceneNodeRoot& root_;
  SceneCheckReport& report_;
};

}  // namespace

SceneCheckReport checkScene(const std::string& scenePath) {
  SceneCheckReport report;
  report.scenePath = scenePath;
  // What hostsim itself needs, and the machine's memory, are no part of the scene: the check then does not run.
  const std::string settings = std::string(kSettingsFolder) + "/inifile.xml";
  if (::access(settings.c_str(), R_OK) != 0) {
    report.notRun = "hostsim's render settings '" + settings + "' cannot be read: " + FileIO::systemReason(errno) + ".";
    return report;
  }
  Reference<SceneNodeRoot> root;
  const StepEnd stepsEnd;
  try {
    announceStep("Loading the scene '%s' and its mesh files...", scenePath.c_str());
    root = loadWithDefaultSettings(scenePath);
  } catch (const std::bad_alloc&) {
    report.notRun = currentFailureText("loading it");
    return report;
  } catch (...) {
    const std::string notScene = whyNoDocument(scenePath);
    report.problems.push_back(notScene.empty() ? "'" + scenePath + "' does not load: " + currentFailureText()
                                               : notScene);
    return report;
  }
  report.loaded = true;
  try {
    announceStep("Checking what the scene holds...");
    SceneCheck(*root, report).run();
  } catch (const std::bad_alloc&) {
    report.problems.clear();
    report.notRun = currentFailureText("checking it");
  }
  return report;
}

std::string describeCheck(const SceneCheckReport& report) {
  std::string line =
      "Scene '" + report.scenePath + "' " + (report.problems.empty() ? "is whole" : "is NOT whole") + ": ";
  if (!report.loaded) return line + "it does not load.";
  std::uint64_t nodes = 0;
  for (const auto& [name, count] : report.elements) nodes += count;
  line += std::to_string(nodes) + " elements (";
  bool first = true;
  for (const auto& [name, count] : report.elements) {
    line += (first ? "" : ", ") + name + " " + std::to_string(count);
    first = false;
  }
  line += "), " + std::to_string(report.meshFiles) + " mesh files loaded, " + std::to_string(report.triangles) +
          " triangles, " + std::to_string(report.vertices) + " vertices";
  if (const size_t problems = report.problems.size(); problems != 0)
    line += ", " + std::to_string(problems) + (problems == 1 ? " problem" : " problems");
  return line + ".";
}
