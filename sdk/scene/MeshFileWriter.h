// A mesh file written in pieces straight into their places in the file, from several threads at once, by a writer
// that knows the mesh's layout (its header and the length of every list) before it has the lists' bytes, and never
// holds them whole. The file's bytes are those Mesh::writeToFile writes for the same content.
//
// The file is made under a temporary name in the mesh folder (FileReplacement), each piece written at its offset,
// and put in place only after every byte of every list was written once and the file closed without an error. It
// is then named after its content, as a mesh node names the file of a mesh it holds: "mesh_<crc>_<bytes>.zvmesh",
// or, where a file of other content holds that name, the same name with the first free "_2", "_3", ... before
// ".zvmesh". Where a file of the same content holds it, the new one is dropped and that one named. A failure, or a
// writer that goes before it finished, leaves no file behind.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sdk/scene/Mesh.h"
#include "utils/hashing/Checksum.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"

class FileReplacement;

namespace Zorvan {

class MeshFileWriter {
 public:
  // Checks the layout as writeToFile checks a mesh and makes the file in folder (an existing folder), its header
  // and the lists' counts written. Throws ZorvanException, leaving nothing made: writeToFile's refusals of the
  // layout, "The mesh folder '<folder>' is not written into: ..." for a folder of another user in a shared sticky
  // folder, "Failed to make a mesh file in '<folder>': <the system's reason>." when none can be made.
  MeshFileWriter(const String& folder, Mesh::FileLayout layout);
  ~MeshFileWriter();
  MeshFileWriter(const MeshFileWriter&) = delete;
  MeshFileWriter& operator=(const MeshFileWriter&) = delete;

  // Each writes the elements of a piece of one list, first the index of its first element, into its place. Safe
  // from several threads at once for pieces apart, in any order. A piece is written at once, or, while another
  // thread writes into the file, by that thread: the caller never waits for the file, and keeps the elements
  // until finish. False once a write failed (this one or another): the failure is kept, later pieces are not
  // written, and finish throws it.
  bool writeVertices(uint64_t first, std::span<const Vec3f> values) { return write(Vertices, first, values); }
  bool writeNormals(uint64_t first, std::span<const Vec3f> values) { return write(Normals, first, values); }
  bool writeUvPairs(uint64_t first, std::span<const Vec2f> values) { return write(UvPairs, first, values); }
  bool writeTriangles(uint64_t first, std::span<const Mesh::Triangle> values) {
    return write(Triangles, first, values);
  }
  bool writeQuads(uint64_t first, std::span<const Mesh::Quad> values) { return write(Quads, first, values); }
  // The same for a piece the writer takes over, count elements, let go once written.
  template <class T>
  struct Owned {
    std::unique_ptr<T[]> values;
    uint64_t count = 0;
  };
  bool writeVertices(uint64_t first, Owned<Vec3f> values) { return write(Vertices, first, std::move(values)); }
  bool writeNormals(uint64_t first, Owned<Vec3f> values) { return write(Normals, first, std::move(values)); }
  bool writeUvPairs(uint64_t first, Owned<Vec2f> values) { return write(UvPairs, first, std::move(values)); }
  bool writeTriangles(uint64_t first, Owned<Mesh::Triangle> values) {
    return write(Triangles, first, std::move(values));
  }
  bool writeQuads(uint64_t first, Owned<Mesh::Quad> values) { return write(Quads, first, std::move(values)); }

  // Puts the file in place and gives its name in the folder, once every element of every list was written
  // exactly once. Called once, after the last piece's write returned. Throws ZorvanException, leaving no file
  // behind: "Error while writing a mesh file in '<folder>': <the system's reason>." for a write or close that
  // failed (or was cut short), "The pieces written to a mesh file in '<folder>' leave a gap or overlap." when
  // they do not cover the lists, "Failed to put the written file in place as '<path>': <reason>." when the
  // rename fails.
  std::string finish();

 private:
  enum List { Vertices, Normals, UvPairs, Triangles, Quads, kLists };
  struct Piece {
    uint64_t first = 0;
    uint64_t count = 0;
    ChecksummedRun run;
  };

  // What lets go of a piece's elements once written: nothing for the caller's own.
  using Owner = std::unique_ptr<void, void (*)(void*)>;
  // A piece left to be written.
  struct Waiting {
    List list = Vertices;
    uint64_t first = 0;
    uint64_t count = 0;
    const void* bytes = nullptr;
    Owner owner{nullptr, [](void*) {}};
  };

  template <class T>
  bool write(List list, uint64_t first, std::span<const T> values) {
    return writeBytes(list, first, values.size(), values.data(), Owner(nullptr, [](void*) {}));
  }
  template <class T>
  bool write(List list, uint64_t first, Owned<T> values) {
    const T* elements = values.values.get();
    return writeBytes(list, first, values.count, elements,
                      Owner(values.values.release(), [](void* owned) { delete[] static_cast<T*>(owned); }));
  }
  bool writeBytes(List list, uint64_t first, uint64_t count, const void* bytes, Owner owner);
  // Writes the waiting pieces, unless another thread is writing into the file and wait is false.
  void writeWaiting(bool wait = false);
  // The most pieces left waiting before their threads wait for the file: a few a thread.
  static constexpr size_t kMostWaiting = 16;
  // Keeps the first failure (an errno); every later write is refused.
  void failed(int error);
  [[noreturn]] void throwWithReason(const char* before, const std::string& path, const std::string& reason) const;
  // The runs of the lists' bytes, joined in order; false when the pieces leave a gap or overlap.
  bool joinPieces(Mesh::ArrayChecksums& lists);
  // Whether the file at name in the folder holds exactly the bytes written here.
  bool holdsTheSameBytes(const std::string& name) const;

  std::string folder_;
  Mesh::FileLayout layout_;
  uint64_t offsets_[kLists] = {};
  uint64_t counts_[kLists] = {};
  std::unique_ptr<FileReplacement> file_;
  int descriptor_ = -1;

  std::mutex writing_;
  std::mutex mutex_;
  std::deque<Waiting> waiting_;
  std::vector<Piece> pieces_[kLists];
  int error_ = 0;
};

}  // namespace Zorvan
