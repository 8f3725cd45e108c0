// Reads a written scene back to prove it whole: the document parses (TinyXML) with its root "scene", no two
// top-level nodes share a uid, every mesh file it names loads through the model loader, every model's geometry
// is a mesh of the scene with enough materials for the mesh's material indices, and every other uid that a node
// refers to names a node of the scene.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SceneCheckReport {
  std::string scenePath;
  // Top-level elements by name.
  std::map<std::string, std::uint64_t> elements;
  std::uint64_t meshFiles = 0;
  // Of the mesh files as loaded; every quad counts as two.
  std::uint64_t triangles = 0;
  std::uint64_t vertices = 0;
  // Empty when the scene is whole.
  std::vector<std::string> problems;
};

SceneCheckReport checkScene(const std::string& scenePath);

// One line: the scene, whether it is whole, and what it holds.
std::string describeCheck(const SceneCheckReport& report);
