#include "tools/hostsim/SceneCheck.h"

#include "sdk/loader/CSModelLoader.h"
#include "sdk/scene/Mesh.h"
#include "tools/hostsim/FailureText.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;

// The all-ones uid names no node.
constexpr std::uint32_t kNoUid = 0xFFFFFFFFu;

struct LoadedMesh {
  bool loaded = false;
  std::uint32_t materialIndexLimit = 0;  // one past the largest material index of a polygon
};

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

}  // namespace

SceneCheckReport checkScene(const std::string& scenePath) {
  SceneCheckReport report;
  report.scenePath = scenePath;
  auto problem = [&report](const std::string& text) { report.problems.push_back(text); };

  TiXmlDocument document;
  if (!document.LoadFile(scenePath.c_str())) {
    problem("'" + scenePath + "' is no XML document: " + document.ErrorDesc() + " (line " +
            std::to_string(document.ErrorRow()) + ", column " + std::to_string(document.ErrorCol()) + ").");
    return report;
  }
  const TiXmlElement* scene = document.RootElement();
  if (!scene || scene->ValueStr() != "scene") {
    problem("'" + scenePath + "' has no root element <scene>.");
    return report;
  }
  const fs::path sceneFolder = fs::absolute(fs::path(scenePath)).parent_path();

  // First every node's uid, so references can point forwards.
  std::map<std::uint32_t, std::string> kinds;
  for (const TiXmlElement* e = scene->FirstChildElement(); e; e = e->NextSiblingElement()) {
    ++report.elements[e->ValueStr()];
    const TiXmlElement* uidElement = e->FirstChildElement("uid");
    if (!uidElement) continue;
    const std::optional<std::uint32_t> uid = uidOf(uidElement);
    if (!uid)
      problem(where(e) + " has an unreadable uid.");
    else if (!kinds.emplace(*uid, e->ValueStr()).second)
      problem(where(e) + " repeats the uid " + std::to_string(*uid) + ".");
  }

  std::map<std::uint32_t, LoadedMesh> meshes;
  std::set<std::string> meshFiles;
  for (const TiXmlElement* e = scene->FirstChildElement("mesh"); e; e = e->NextSiblingElement("mesh")) {
    const std::optional<std::uint32_t> uid = uidOf(e->FirstChildElement("uid"));
    const TiXmlElement* external = e->FirstChildElement("external");
    const std::string path = textOf(external ? external->FirstChildElement("path") : nullptr);
    if (path.empty()) {
      problem(where(e) + " names no mesh file.");
      continue;
    }
    const fs::path file = fs::path(path).is_absolute() ? fs::path(path) : sceneFolder / path;
    LoadedMesh& loaded = meshes[uid.value_or(kNoUid)];
    try {
      Zorvan::Mesh mesh;
      CSModelLoader loader;
      loader.loadModel(file.string(), mesh, 1.0f);
      loaded.loaded = true;
      for (const Zorvan::Mesh::Triangle& t : mesh.triangles)
        loaded.materialIndexLimit = std::max(loaded.materialIndexLimit, t.material_index + 1);
      for (const Zorvan::Mesh::Quad& q : mesh.quads)
        loaded.materialIndexLimit = std::max(loaded.materialIndexLimit, q.material_index + 1);
      if (meshFiles.insert(file.lexically_normal().string()).second) {
        ++report.meshFiles;
        report.triangles += mesh.triangles.size() + 2 * mesh.quads.size();
        report.vertices += mesh.verts.size();
      }
    } catch (...) {
      problem(where(e) + ": " + currentFailureText());
    }
  }

  auto isNodeOfKind = [&kinds](std::uint32_t uid, const char* kind) {
    auto found = kinds.find(uid);
    return found != kinds.end() && found->second == kind;
  };
  for (const TiXmlElement* e = scene->FirstChildElement(); e; e = e->NextSiblingElement()) {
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
      if (!geometry || !meshes.count(*geometry)) {
        problem(where(e) + " places the geometry uid '" + textOf(e->FirstChildElement("geometry_uid")) +
                "', which is no mesh of the scene.");
      } else if (meshes[*geometry].loaded && meshes[*geometry].materialIndexLimit > materialCount) {
        problem(where(e) + " lists " + std::to_string(materialCount) + " materials for a mesh whose polygons use " +
                std::to_string(meshes[*geometry].materialIndexLimit) + ".");
      }
    } else if (const TiXmlElement* material = e->FirstChildElement("material_uid")) {
      const std::optional<std::uint32_t> uid = uidOf(material);
      if (!uid || (*uid != kNoUid && !isNodeOfKind(*uid, "material")))
        problem(where(e) + " uses the material uid '" + textOf(material) + "', which is no material of the scene.");
    }
    std::vector<const TiXmlElement*> references;
    gatherReferences(e, references);
    for (const TiXmlElement* r : references) {
      const std::optional<std::uint32_t> uid = uidOf(r);
      if (!uid || (*uid != kNoUid && !kinds.count(*uid)))
        problem(where(r) + " refers to the uid '" + textOf(r) + "', which names no node of the scene.");
    }
  }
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
