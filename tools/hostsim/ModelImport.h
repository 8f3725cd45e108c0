// Model files read with the project's own decoders (CSModelLoader: Wavefront OBJ, PLY and the binary .zvmesh)
// and placed in a host document as polygon objects, with their uv coordinates in a UVW tag, a Phong tag when
// the file has normals, and one polygon selection per material the file names.
#pragma once

#include "platform/host/HostTypes.h"

#include <stdexcept>
#include <string>
#include <vector>

class BaseDocument;
class PolygonObject;

namespace Zorvan {
class Mesh;
}

class ModelImportFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a model file that was read cannot be exported, in one sentence ("The model 'PATH' holds no polygons: ..."), or
// empty when it holds a polygon: a model file read for a document and a scene's mesh file are refused alike.
std::string noPolygonsRefusal(const std::string& path, const Zorvan::Mesh& mesh);

// A new polygon object (in no document) with the mesh's geometry. The renderer's axes (those of .zvmesh files)
// have y and z exchanged against the host's; model files of other formats are taken in the host's axes.
// Throws ModelImportFailure when the mesh is too large for a host object.
PolygonObject* makePolygonObject(const Zorvan::Mesh& mesh, bool rendererAxes);

// Reads each file and appends its polygon object to the document, named after the file, standing on the
// ground (y = 0) beside the models before it; a file with several materials gets a polygon selection and a
// diffuse custom material for each. Then adds render settings (scene unit metres, sun and sky) and a camera
// that sees every model. Throws ModelImportFailure naming the file that could not be read. Answers what the
// models lack that the document does without, a sentence each: the material libraries an OBJ file names that are
// missing.
std::vector<std::string> buildModelDocument(BaseDocument* document, const std::vector<std::string>& paths);
