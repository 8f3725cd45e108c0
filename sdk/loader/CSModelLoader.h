// The one entry to loading model files into a Zorvan::Mesh: a registry of the system's decoders and the failure
// messages that name the file. Callers build a loader, load one file and destroy it.
#pragma once

#include <memory>
#include <string>

#include "sdk/loader/ModelFormatDecoder.h"

namespace Zorvan {
class Mesh;
}

class CSModelLoader {
 public:
  CSModelLoader();
  ~CSModelLoader();
  CSModelLoader(const CSModelLoader&) = delete;
  CSModelLoader& operator=(const CSModelLoader&) = delete;

  // Fills mesh (a new, empty mesh) from the file at path, picked by its extension without regard to case;
  // backslashes in the path count as slashes. On return the mesh is finished, bounds included. Throws
  // CSModelLoaderExcep "Error loading model '<path>': <reason>" for every failure of the file or its format; a
  // ZorvanException of the mesh builders passes through as it is. The mesh is left as far as the decoder got.
  void loadModel(const std::string& path, Zorvan::Mesh& mesh, float scale);
  // The same from the file opened already by that path (its backslashes as slashes), read up to its size as
  // opened.
  void loadModel(const std::string& path, OpenedFile file, Zorvan::Mesh& mesh, float scale);

 private:
  std::unique_ptr<ModelFormatDecoder> decoders_;
};
