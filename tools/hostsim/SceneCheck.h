// Reads a written scene back with the renderer SDK's whole-scene loader, as the renderer reads it, to prove it
// whole: the document loads (its mesh files included), no two top-level nodes share a uid, every uid a node refers
// to binds (which also asks a model for a material per material index of its mesh), and the numbers that place
// and shape things are finite, and so are those inside materials, media and the background material (spectra,
// parameters, textures), rotations do not flatten space, rotation axes and mesh normals are unit length.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SceneCheckReport {
  std::string scenePath;
  // Top-level nodes of the loaded scene by the element name they are written as.
  std::map<std::string, std::uint64_t> elements;
  std::uint64_t meshFiles = 0;
  // Of the mesh files as loaded; every quad counts as two.
  std::uint64_t triangles = 0;
  std::uint64_t vertices = 0;
  // Whether the scene loaded at all: only then is there anything to say of what it holds.
  bool loaded = false;
  // Empty when the scene is whole.
  std::vector<std::string> problems;
  // Why the check could not run (what hostsim needs cannot be read, the memory ran out): no verdict on the scene.
  std::string notRun;
};

// Render settings that neither the document nor the defaults give come from an inifile.xml that sets nothing, which
// hostsim brings along, so the check does not depend on a renderer's installation and writes nothing.
SceneCheckReport checkScene(const std::string& scenePath);

// One line: the scene, whether it is whole, and what it holds (or that it does not load).
std::string describeCheck(const SceneCheckReport& report);
