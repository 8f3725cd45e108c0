#include "tools/hostsim/SceneCheck.h"

#include "sdk/loader/CSModelLoader.h"
#include "sdk/scene/Mesh.h"
#include "tools/hostsim/FailureText.h"
#include "utils/FileUtils.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The all-ones uid names no node.
constexpr std::uint32_t kNoUid = 0xFFFFFFFFu;
// Deeper documents are refused before they are parsed: the parser descends once per level and would run out of
// stack. Written scenes nest a few levels deep.
constexpr int kMaxElementNesting = 256;
// How far a unit vector (a mesh normal, a rotation axis) may stray from length 1 in its last bits.
constexpr double kUnitTolerance = 1e-3;

struct LoadedMesh {
  bool loaded = false;
  std::uint32_t materialIndexLimit = 0;  // one past the largest material index of a polygon
};

// Elements whose text is a name or a path, never a number (a material may well be called "NaN").
const std::set<std::string> kTextElements = {
    "name",         "path",     "pathname",          "shader",          "exporter", "author", "description",
    "created_date", "platform", "exporter_specific", "tonemapping_name"};

std::string textOf(const TiXmlElement* element) {
  const char* text = element ? element->GetText() : nullptr;
  std::string s = text ? text : "";
  const auto first = s.find_first_not_of(" \t\r\n");
  const auto last = s.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

std::optional<std::uint32_t> uidOf(const TiXmlElement* element) {
  const std::string text = textOf(element);
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// from_chars leaves a decimal beyond the double range unread: it is infinite, or too small to tell from 0.
double outOfRange(const std::string& word) {
  const size_t exponent = word.find_first_of("eE");
  const bool tiny = exponent != std::string::npos && exponent + 1 < word.size() && word[exponent + 1] == '-';
  return tiny ? 0.0 : HUGE_VAL;
}

// The numbers of an element's text, or nothing when a word of it is no number. Infinite and NaN values are
// read as such: the writer spells them "Inf" and "NaN", and a decimal beyond the double range reads as infinite.
std::optional<std::vector<double>> numbersOf(const TiXmlElement* element) {
  std::istringstream words(textOf(element));
  std::vector<double> numbers;
  for (std::string word; words >> word;) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [stop, ec] = std::from_chars(word.data(), end, value);
    if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return std::nullopt;
    numbers.push_back(ec == std::errc() ? value : outOfRange(word));
  }
  return numbers;
}

std::string where(const TiXmlElement* element) {
  return "line " + std::to_string(element->Row()) + ", <" + element->ValueStr() + ">";
}

// Every element below node whose name ends in "_uid", except the ones the caller checks itself.
void gatherReferences(const TiXmlElement* node, std::vector<const TiXmlElement*>& out) {
  for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string& name = e->ValueStr();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "_uid") == 0 && name != "geometry_uid" &&
        name != "material_uid")
      out.push_back(e);
    gatherReferences(e, out);
  }
}

// The deepest element nesting of an XML text, counted over its tags without parsing it: start tags open a level,
// end tags close one, and comments, CDATA sections, declarations and processing instructions are passed over.
int deepestNesting(const std::string& text) {
  int depth = 0;
  int deepest = 0;
  size_t i = 0;
  auto skipPast = [&text, &i](const char* end) {
    const size_t at = text.find(end, i);
    i = at == std::string::npos ? text.size() : at + std::char_traits<char>::length(end);
  };
  while ((i = text.find('<', i)) != std::string::npos) {
    if (text.compare(i, 4, "<!--") == 0) {
      skipPast("-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      skipPast("]]>");
    } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
      skipPast(">");
    } else if (text.compare(i, 2, "</") == 0) {
      depth = std::max(depth - 1, 0);
      skipPast(">");
    } else {
      ++i;
      // A start tag; attribute values may hold '>' and '/'.
      char quote = 0;
      bool selfClosing = false;
      for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          selfClosing = i > 0 && text[i - 1] == '/';
          ++i;
          break;
        }
      }
      if (!selfClosing) deepest = std::max(deepest, ++depth);
    }
  }
  return deepest;
}

// One check of a scene: what it found goes to the report, read by the passes below in order.
class SceneCheck {
 public:
  SceneCheck(const std::string& scenePath, SceneCheckReport& report) : path_(scenePath), report_(report) {
    report_.scenePath = scenePath;
  }

  void run() {
    if (!loadDocument()) return;
    scene_ = document_.RootElement();
    if (!scene_ || scene_->ValueStr() != "scene") {
      problem("'" + path_ + "' has no root element <scene>.");
      return;
    }
    collectUids();
    loadMeshes();
    checkModels();
    checkReferences();
    checkNumbers(scene_);
    checkRotations(scene_);
  }

 private:
  void problem(const std::string& text) { report_.problems.push_back(text); }

  // Only a regular file is read (a folder has no text, and a FIFO would block), and only one that the parser can
  // descend without running out of stack.
  bool loadDocument() {
    std::unique_ptr<FILE, int (*)(FILE*)> file(FileUtils::openRegularFileForReading(path_), std::fclose);
    if (!file) {
      problem("'" + path_ + "' is no scene file: it cannot be opened, or it is a folder or another special file.");
      return false;
    }
    std::string text;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) text.append(buffer, got);
    if (std::ferror(file.get())) {
      problem("'" + path_ + "' cannot be read.");
      return false;
    }
    if (deepestNesting(text) > kMaxElementNesting) {
      problem("'" + path_ + "' nests its elements more than " + std::to_string(kMaxElementNesting) +
              " levels deep; it is not read.");
      return false;
    }
    document_.Parse(text.c_str());
    if (document_.Error()) {
      problem("'" + path_ + "' is no XML document: " + document_.ErrorDesc() + " (line " +
              std::to_string(document_.ErrorRow()) + ", column " + std::to_string(document_.ErrorCol()) + ").");
      return false;
    }
    return true;
  }

  // Every node's uid first, so references can point forwards.
  void collectUids() {
    for (const TiXmlElement* e = scene_->FirstChildElement(); e; e = e->NextSiblingElement()) {
      ++report_.elements[e->ValueStr()];
      const TiXmlElement* uidElement = e->FirstChildElement("uid");
      if (!uidElement) continue;
      const std::optional<std::uint32_t> uid = uidOf(uidElement);
      if (!uid)
        problem(where(e) + " has an unreadable uid.");
      else if (!kinds_.emplace(*uid, e->ValueStr()).second)
        problem(where(e) + " repeats the uid " + std::to_string(*uid) + ".");
    }
  }

  void loadMeshes() {
    const fs::path sceneFolder = fs::absolute(fs::path(path_)).parent_path();
    std::set<std::string> meshFiles;
    for (const TiXmlElement* e = scene_->FirstChildElement("mesh"); e; e = e->NextSiblingElement("mesh")) {
      const std::optional<std::uint32_t> uid = uidOf(e->FirstChildElement("uid"));
      const TiXmlElement* external = e->FirstChildElement("external");
      const std::string path = textOf(external ? external->FirstChildElement("path") : nullptr);
      if (path.empty()) {
        problem(where(e) + " names no mesh file.");
        continue;
      }
      const fs::path file = fs::path(path).is_absolute() ? fs::path(path) : sceneFolder / path;
      LoadedMesh& loaded = meshes_[uid.value_or(kNoUid)];
      try {
        Zorvan::Mesh mesh;
        CSModelLoader loader;
        loader.loadModel(file.string(), mesh, 1.0f);
        loaded.loaded = true;
        for (const Zorvan::Mesh::Triangle& t : mesh.triangles)
          loaded.materialIndexLimit = std::max(loaded.materialIndexLimit, t.material_index + 1);
        for (const Zorvan::Mesh::Quad& q : mesh.quads)
          loaded.materialIndexLimit = std::max(loaded.materialIndexLimit, q.material_index + 1);
        checkNormals(e, mesh);
        if (meshFiles.insert(file.lexically_normal().string()).second) {
          ++report_.meshFiles;
          report_.triangles += mesh.triangles.size() + 2 * mesh.quads.size();
          report_.vertices += mesh.verts.size();
        }
      } catch (...) {
        problem(where(e) + ": " + currentFailureText());
      }
    }
  }

  void checkNormals(const TiXmlElement* e, const Zorvan::Mesh& mesh) {
    for (std::uint64_t i = 0; i < mesh.normals.size(); ++i) {
      const Vec3f& n = mesh.normals[i];
      const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
      if (!(std::fabs(length - 1.0) <= kUnitTolerance)) {
        problem(where(e) + ": the normal of vertex " + std::to_string(i) + " has the length " + std::to_string(length) +
                ", not 1.");
        return;
      }
    }
  }

  bool isNodeOfKind(std::uint32_t uid, const char* kind) const {
    auto found = kinds_.find(uid);
    return found != kinds_.end() && found->second == kind;
  }

  // Each model's geometry is a mesh of the scene, with a material for every material index its polygons use;
  // a node's own material is a material of the scene.
  void checkModels() {
    for (const TiXmlElement* e = scene_->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (e->ValueStr() == "model2") {
        const std::optional<std::uint32_t> geometry = uidOf(e->FirstChildElement("geometry_uid"));
        std::uint32_t materialCount = 0;
        if (const TiXmlElement* list = e->FirstChildElement("materials"))
          for (const TiXmlElement* m = list->FirstChildElement("material_uid"); m;
               m = m->NextSiblingElement("material_uid")) {
            ++materialCount;
            const std::optional<std::uint32_t> uid = uidOf(m);
            if (!uid || !isNodeOfKind(*uid, "material"))
              problem(where(e) + " lists the material uid '" + textOf(m) + "', which is no material of the scene.");
          }
        if (!geometry || !meshes_.count(*geometry)) {
          problem(where(e) + " places the geometry uid '" + textOf(e->FirstChildElement("geometry_uid")) +
                  "', which is no mesh of the scene.");
        } else if (meshes_[*geometry].loaded && meshes_[*geometry].materialIndexLimit > materialCount) {
          problem(where(e) + " lists " + std::to_string(materialCount) + " materials for a mesh whose polygons use " +
                  std::to_string(meshes_[*geometry].materialIndexLimit) + ".");
        }
      } else if (const TiXmlElement* material = e->FirstChildElement("material_uid")) {
        const std::optional<std::uint32_t> uid = uidOf(material);
        if (!uid || (*uid != kNoUid && !isNodeOfKind(*uid, "material")))
          problem(where(e) + " uses the material uid '" + textOf(material) + "', which is no material of the scene.");
      }
    }
  }

  // Every other uid a node refers to names a node of the scene.
  void checkReferences() {
    for (const TiXmlElement* e = scene_->FirstChildElement(); e; e = e->NextSiblingElement()) {
      std::vector<const TiXmlElement*> references;
      gatherReferences(e, references);
      for (const TiXmlElement* r : references) {
        const std::optional<std::uint32_t> uid = uidOf(r);
        if (!uid || (*uid != kNoUid && !kinds_.count(*uid)))
          problem(where(r) + " refers to the uid '" + textOf(r) + "', which names no node of the scene.");
      }
    }
  }

  // Every number of the document is finite: an infinite or NaN position, size or colour means a broken export.
  void checkNumbers(const TiXmlElement* node) {
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (e->FirstChildElement()) {
        checkNumbers(e);
        continue;
      }
      if (kTextElements.count(e->ValueStr())) continue;
      const std::optional<std::vector<double>> numbers = numbersOf(e);
      if (!numbers) continue;
      for (double value : *numbers)
        if (!std::isfinite(value)) {
          problem(where(e) + " holds the number '" + textOf(e) + "', which is not finite.");
          break;
        }
    }
  }

  // A model's rotation matrix may scale and shear, but it must not flatten space (determinant 0); the axis of a
  // keyframe's rotation is a unit vector.
  void checkRotations(const TiXmlElement* node) {
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (e->ValueStr() == "rotation") {
        if (const TiXmlElement* matrix = e->FirstChildElement("matrix")) checkMatrix(matrix);
      } else if (e->ValueStr() == "rotation_quaternion") {
        checkAxis(e->FirstChildElement("axis"));
      } else {
        checkRotations(e);
      }
    }
  }

  void checkMatrix(const TiXmlElement* matrix) {
    const std::optional<std::vector<double>> m = numbersOf(matrix);
    if (!m || m->size() != 9) {
      problem(where(matrix) + " does not hold the nine numbers of a rotation matrix.");
      return;
    }
    const std::vector<double>& a = *m;
    const double determinant =
        a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
    double largest = 0.0;
    for (double value : a) largest = std::max(largest, std::fabs(value));
    if (std::isfinite(determinant) && std::fabs(determinant) <= 1e-12 * largest * largest * largest)
      problem(where(matrix) + " is not a rotation: it flattens space (its determinant is 0).");
  }

  void checkAxis(const TiXmlElement* axis) {
    if (!axis) return;
    const std::optional<std::vector<double>> v = numbersOf(axis);
    if (!v || v->size() != 3) {
      problem(where(axis) + " does not hold the three numbers of a rotation axis.");
      return;
    }
    const double length = std::sqrt((*v)[0] * (*v)[0] + (*v)[1] * (*v)[1] + (*v)[2] * (*v)[2]);
    if (std::isfinite(length) && !(std::fabs(length - 1.0) <= kUnitTolerance))
      problem(where(axis) + " is no rotation axis: its length is " + std::to_string(length) + ", not 1.");
  }

  const std::string path_;
  SceneCheckReport& report_;
  TiXmlDocument document_;
  const TiXmlElement* scene_ = nullptr;
  std::map<std::uint32_t, std::string> kinds_;
  std::map<std::uint32_t, LoadedMesh> meshes_;
};

}  // namespace

SceneCheckReport checkScene(const std::string& scenePath) {
  SceneCheckReport report;
  SceneCheck(scenePath, report).run();
  return report;
}

std::string describeCheck(const SceneCheckReport& report) {
  std::string line =
      "Scene '" + report.scenePath + "' " + (report.problems.empty() ? "is whole" : "is NOT whole") + ": ";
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
  if (!report.problems.empty()) line += ", " + std::to_string(report.problems.size()) + " problems";
  return line + ".";
}
