// Turns a host polygon object into a renderer mesh: positions in renderer axes and units, Phong normals when
// the object is smoothed, one uv set from the uv pass, triangles and quads, and one material slot per material
// group. Two builders: the corner builder gives every polygon corner its own vertex and leaves merging to the
// renderer; the welded builder merges corners of equal position and normal (and equal uv) itself.
#pragma once

#include "c4d.h"
#include "sdk/scene/Mesh.h"
#include "utils/refcounting/Reference.h"

#include <cstdint>
#include <string>

class BaseDocument;
class BaseObject;
class MaterialGroups;
class String;
struct MaterialSlots;

// The most threads a conversion works on. Its passes wait on their loads, and each thread added costs more CPU
// than the one before (the threads come to share cores and memory): a 10^6-quad grid's walk over the host's
// normals, weld by point and records pass together take about 81 ms of CPU on one thread, 98 on three, 101-105 on
// four and 108-114 on six, for 44-45, 40-43 and 38-40 ms of wall on three, four and six. Three spend a tenth less
// CPU than six for a sixth more wall of those passes; the mesh's file, written by one thread beside the records
// pass, ends that pass on any of them.
constexpr unsigned mostMeshConversionThreads = 3;

// The state of one conversion.
struct MeshExportInfo {
  BaseDocument* document = nullptr;
  // The host's polygon and point counts at the start; triangles + quads and vertices written at the end.
  LONG faceCount = 0;
  LONG vertexCount = 0;
  LONG uvCount = 0;
  bool hasPhong = false;
  Real unitScale = 1.0f;
  // The mesh being filled; owned by the reference the conversion returns.
  Zorvan::Mesh* mesh = nullptr;
  // The object's material groups when the caller has worked them out already; else the conversion does.
  const MaterialGroups* groups = nullptr;
  // The scene's mesh folder when the scene is written to disk after the export: a large mesh's file is written
  // there as the mesh is made. Empty: the mesh stays in memory only.
  std::string meshFolder;
};

// Clears the counts and the mesh pointer.
void initMeshExportInfo(MeshExportInfo& info);

// Builds the mesh of the object (an empty reference without one) with the welded builder when noMerge is set,
// else with the corner builder, appending one uid per material group to slots (the light material's in light
// mode). With verbose, prints the object's counts and times on the console. The mesh goes to result too.
Reference<Zorvan::Mesh> convertPolygonObjectToMesh(Reference<Zorvan::Mesh>& result, MeshExportInfo& info,
                                                   BaseDocument* document, BaseObject* object, LONG light, LONG noMerge,
                                                   Real unitScale, LONG verbose, MaterialSlots& slots);

// Refuses an object with more polygon corners than a mesh can number (2^31 - 1): throws std::length_error
// naming the object (its name converted only then) and both counts.
void checkCornerCount(const String& objectName, std::uint64_t corners);

// The two builders; false (nothing written) when the temporary uvw tag cannot be made.
bool buildCornerMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots);
bool buildWeldedMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots);
