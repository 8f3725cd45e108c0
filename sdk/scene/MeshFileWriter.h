// Writes a mesh's file while its arrays are being filled, so that the file need not wait for the whole mesh: made
// once the arrays have their final sizes, it writes the header at once and each run of an array's elements at its
// place as the caller finishes it, and names the file after the mesh's content once every element is written.
//
// The writer is a shortcut, never the only way: a writer that cannot make or write its file leaves nothing behind,
// and the mesh is then written whole by the scene as usual, which reports what fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/scene/Mesh.h"
#include "utils/containers/ZorvanVector.h"
#include "utils/files/FileReplacement.h"

namespace Zorvan {

// Makes the scene's mesh folder when it is missing, and refuses one the shared sticky folder rules keep this
// user from writing into (StickyFolders.h); throws ZorvanException with the reason.
void makeMeshFolder(const std::string& folder);

// The name of a mesh's file in its folder, "mesh_<crc>_<byte count>.zvmesh" after the content's checksum.
std::string meshFileName(const Mesh& mesh);

class MeshFileWriter {
 public:
  // A new file in folder for the mesh, whose arrays have their final sizes and num_uv_mappings its value; the folder
  // is made when missing. Not open when the folder cannot take a file, or may hold this mesh's file already.
  MeshFileWriter(const std::string& folder, const Mesh& mesh);
  // An unfinished file goes.
  ~MeshFileWriter();
  MeshFileWriter(const MeshFileWriter&) = delete;
  MeshFileWriter& operator=(const MeshFileWriter&) = delete;

  bool isOpen() const { return file_.has_value(); }
  // Writes count elements of one of the mesh's arrays from first on at their place, from one thread at a time.
  // Each element is written once. A failure is kept for finish, and nothing more is written after it.
  template <class T>
  void write(const Vector<T>& array, uint64_t first, uint64_t count) {
    writeElements(array.data(), sizeof(T) * first, sizeof(T) * count);
  }
  // Once every element is written, closes the file, gives it the mesh's name (meshFileName) in the folder and
  // remembers it in the mesh. False, with nothing left behind, when anything failed, an element was not written or
  // something stands at that name by then.
  bool finish(Mesh& mesh);

 private:
  void writeElements(const void* first, uint64_t offsetInArray, uint64_t bytes);
  void writeAt(const void* bytes, uint64_t count, uint64_t offset);

  const std::string folder_;
  const Mesh& mesh_;
  Mesh::FileLayout layout_;
  std::optional<FileReplacement> file_;
  int descriptor_ = -1;
  bool failed_ = false;
  // The bytes written of each array's elements, in the layout's order.
  uint64_t written_[5] = {};
};

}  // namespace Zorvan
