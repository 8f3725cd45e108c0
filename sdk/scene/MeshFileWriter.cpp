#include "sdk/scene/MeshFileWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "sdk/scene/ZorvanException.h"
#include "utils/files/FileIO.h"
#include "utils/files/FileUtils.h"
#include "utils/files/StickyFolders.h"
#include "utils/os/FileRoom.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

void makeMeshFolder(const std::string& folder) {
  if (!FileUtils::fileExists(folder)) {
    try {
      FileUtils::createDir(folder);
    } catch (const FileUtils::FileUtilsExcep& e) {
      throw ZorvanException(String(e.what()));
    }
  }
  if (const std::string refusal = StickyFolders::whyNotWrittenInto(folder, "mesh folder"); !refusal.empty())
    throw ZorvanException(String(refusal));
}

std::string meshFileName(const Mesh& mesh) {
  uint64_t byte_count = 0;
  const uint32_t crc = mesh.computeChecksum(byte_count);
  return "mesh_" + StringUtils::uInt32ToString(crc) + "_" +
         StringUtils::uInt32ToString(static_cast<uint32_t>(byte_count)) + ".zvmesh";
}

namespace {

// Whether the folder may hold a file of a mesh with so many content bytes: one named after that count (or a folder
// that cannot be listed).
bool mayHoldMeshOfSize(const std::string& folder, uint64_t contentBytes) {
  std::vector<std::string> names;
  try {
    names = FileUtils::getFilesInDir(folder);
  } catch (const FileUtils::FileUtilsExcep&) {
    return true;
  }
  const std::string count = "_" + StringUtils::uInt32ToString(static_cast<uint32_t>(contentBytes));
  const std::string prefix = "mesh_", suffix = ".zvmesh";
  for (const std::string& name : names) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // "<crc>_<count>" or "<crc>_<count>_<n>" between them.
    std::string numbers = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (std::count(numbers.begin(), numbers.end(), '_') == 2) numbers.erase(numbers.rfind('_'));
    if (numbers.size() >= count.size() && numbers.compare(numbers.size() - count.size(), count.size(), count) == 0)
      return true;
  }
  return false;
}

}  // namespace

MeshFileWriter::MeshFileWriter(const std::string& folder, const Mesh& mesh)
    : folder_(folder), mesh_(mesh), layout_(mesh.getFileLayout()) {
  try {
    makeMeshFolder(folder);
  } catch (const ZorvanException&) {
    return;
  }
  // A file of this very mesh can only stand under a name with its byte count: the scene's write then looks for it
  // as usual, and a file up to date is not written again.
  if (mayHoldMeshOfSize(folder, mesh.getContentByteCount())) return;
  file_.emplace(FileReplacement::NewFileIn{folder});
  descriptor_ = file_->takeDescriptor();
  if (descriptor_ < 0) {
    file_.reset();
    return;
  }
  // The whole file's room at once, where the system can: its pieces then cost less to write.
  (void)OS::reserveFileRoom(descriptor_, layout_.size);
  for (const Mesh::FileLayout::Fixed& fixed : layout_.fixed)
    writeAt(fixed.bytes.data(), fixed.bytes.size(), fixed.offset);
}

MeshFileWriter::~MeshFileWriter() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void MeshFileWriter::writeElements(const void* first, uint64_t offsetInArray, uint64_t bytes) {
  const void* const arrays[] = {mesh_.verts.data(), mesh_.normals.data(), mesh_.uv_pairs.data(), mesh_.triangles.data(),
                                mesh_.quads.data()};
  const uint64_t offsets[] = {layout_.verts, layout_.normals, layout_.uv_pairs, layout_.triangles, layout_.quads};
  for (int array = 0; array < 5; ++array)
    if (first == arrays[array] && bytes > 0) {
      writeAt(static_cast<const char*>(first) + offsetInArray, bytes, offsets[array] + offsetInArray);
      written_[array] += bytes;
    }
}

void MeshFileWriter::writeAt(const void* bytes, uint64_t count, uint64_t offset) {
  if (!file_ || failed_) return;
  if (const int error = FileIO::writeAllAt(descriptor_, bytes, count, offset); error != 0) failed_ = true;
}

bool MeshFileWriter::finish(Mesh& mesh) {
  if (!file_) return false;
  const bool closed = ::close(descriptor_) == 0;
  descriptor_ = -1;
  const uint64_t sizes[] = {mesh.verts.size() * sizeof(Vec3f), mesh.normals.size() * sizeof(Vec3f),
                            mesh.uv_pairs.size() * sizeof(Vec2f), mesh.triangles.size() * sizeof(Mesh::Triangle),
                            mesh.quads.size() * sizeof(Mesh::Quad)};
  bool whole = closed && !failed_ && &mesh == &mesh_;
  for (int array = 0; array < 5; ++array) whole = whole && written_[array] == sizes[array];
  if (!whole) {
    file_.reset();
    return false;
  }
  // Put in place under the content's name only while that is free: anything else is left to the scene's write.
  const std::string name = meshFileName(mesh);
  if (file_->commitAsNew(name)) {
    file_.reset();
    mesh.rememberWrittenFile(folder_, name);
    return true;
  }
  file_.reset();
  return false;
}

}  // namespace Zorvan
