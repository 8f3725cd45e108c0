#include "sdk/scene/MeshFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include "sdk/scene/ZorvanException.h"
#include "utils/errors/Check.h"
#include "utils/files/FileIO.h"
#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"
#include "utils/files/StickyFolders.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

static_assert(std::endian::native == std::endian::little, "the mesh file's words are written as they lie in memory");

namespace {

constexpr uint32_t fileMagic = 5456751;
constexpr uint32_t fileVersion = 3;
constexpr uint64_t elementBytes[] = {sizeof(Vec3f), sizeof(Vec3f), sizeof(Vec2f), sizeof(Mesh::Triangle),
                                     sizeof(Mesh::Quad)};

// The words of the file that are no list's elements, each with its offset.
class HeaderWords {
 public:
  void word(uint32_t value) {
    const char* bytes = reinterpret_cast<const char*>(&value);
    bytes_.insert(bytes_.end(), bytes, bytes + 4);
  }
  void text(const String& name) {
    word(static_cast<uint32_t>(name.size()));
    bytes_.insert(bytes_.end(), name.data(), name.data() + name.size());
  }
  // The words so far lie at offset; the next ones follow the given number of list bytes after them.
  void skip(uint64_t listBytes) {
    runs_.push_back({offset_, std::move(bytes_)});
    offset_ = runs_.back().offset + runs_.back().bytes.size() + listBytes;
    bytes_.clear();
  }
  uint64_t end() const { return offset_ + bytes_.size(); }
  // 0, or the errno of the write that failed.
  int writeTo(int file) {
    skip(0);
    for (const Run& run : runs_)
      if (const int error = FileIO::writeAllAt(file, run.bytes.data(), run.bytes.size(), run.offset)) return error;
    return 0;
  }

 private:
  struct Run {
    uint64_t offset;
    std::vector<char> bytes;
  };
  std::vector<Run> runs_;
  std::vector<char> bytes_;
  uint64_t offset_ = 0;
};

// Fills into with count bytes of the file from offset on; false when the file has fewer or a read fails.
bool readExactly(int file, char* into, size_t count, uint64_t offset) {
  while (count > 0) {
    const ssize_t got = ::pread(file, into, count, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    count -= size_t(got);
    offset += uint64_t(got);
  }
  return true;
}

bool sameBytes(int first, int second, uint64_t size) {
  constexpr size_t kBlock = size_t(1) << 20;
  std::vector<char> a(std::min<uint64_t>(size, kBlock)), b(a.size());
  for (uint64_t offset = 0; offset < size; offset += a.size()) {
    const size_t count = size_t(std::min<uint64_t>(a.size(), size - offset));
    if (!readExactly(first, a.data(), count, offset) || !readExactly(second, b.data(), count, offset) ||
        std::memcmp(a.data(), b.data(), count) != 0)
      return false;
  }
  return true;
}

}  // namespace

MeshFileWriter::MeshFileWriter(const String& folder, Mesh::FileLayout layout)
    : folder_(folder.toStdString()), layout_(std::move(layout)) {
  layout_.checkWritable();
  if (const std::string refusal = StickyFolders::whyNotWrittenInto(folder_, "mesh folder"); !refusal.empty())
    throw ZorvanException(String(refusal));

  counts_[Vertices] = layout_.verts;
  counts_[Normals] = layout_.normals;
  counts_[UvPairs] = layout_.uv_pairs;
  counts_[Triangles] = layout_.triangles;
  counts_[Quads] = layout_.quads;
  HeaderWords header;
  header.word(fileMagic);
  header.word(fileVersion);
  header.word(layout_.num_uv_mappings);
  header.word(static_cast<uint32_t>(layout_.used_materials.size()));
  for (const String& name : layout_.used_materials) header.text(name);
  header.word(0);  // the reserved table, always empty
  for (int list = Vertices; list < kLists; ++list) {
    if (list == UvPairs) header.word(layout_.uv_layout);
    header.word(static_cast<uint32_t>(counts_[list]));
    offsets_[list] = header.end();
    header.skip(counts_[list] * elementBytes[list]);
  }
  ZV_CHECK(header.end() == layout_.fileSize(), "the mesh file's lists end where its size says");

  file_ = std::make_unique<FileReplacement>(FileReplacement::NewFileIn{folder_});
  if (file_->isOpen()) descriptor_ = file_->takeDescriptor();
  if (descriptor_ < 0) throwWithReason("Failed to make a mesh file in '", folder_, file_->reason());
  if (const int error = header.writeTo(descriptor_); error != 0)
    throwWithReason("Error while writing a mesh file in '", folder_, FileIO::systemReason(error));
}

MeshFileWriter::~MeshFileWriter() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void MeshFileWriter::throwWithReason(const char* before, const std::string& path, const std::string& reason) const {
  throw ZorvanException(String(before) + String(path) + String("': ") + String(reason) + String("."));
}

void MeshFileWriter::failed(int error) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (error_ == 0) error_ = error;
}

bool MeshFileWriter::writeBytes(List list, uint64_t first, uint64_t count, const void* bytes, Owner owner) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (error_ != 0) return false;
  }
  if (count == 0) return true;
  Piece piece{first, count, {}};
  // A piece outside its list is not written; finish finds it among the pieces and refuses the file.
  const bool within = first <= counts_[list] && count <= counts_[list] - first;
  ZV_CHECK(within, "a piece of a mesh file lies within its list");
  if (within) piece.run.add(bytes, count * elementBytes[list]);
  bool many = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (within) waiting_.push_back(Waiting{list, first, count, bytes, std::move(owner)});
    pieces_[list].push_back(piece);
    many = waiting_.size() > kMostWaiting;
  }
  writeWaiting(many);
  return true;
}

// The system writes into one file one write at a time, and lets other writers spin meanwhile or (waiting for a
// lock of ours) sleep, which costs a wake-up on a busy machine. So no thread waits here: the one that finds the
// file free writes every waiting piece, its own and those the others left while it wrote, and whoever leaves a
// piece while the file is taken goes on with its work. The writer looks once more after it lets go of the file,
// so that no piece is left waiting by a thread that found the file taken just then. Only while more pieces wait
// than the file takes in the time others make one each (a file whose pages are new to the system takes them
// slowly) does a thread wait for the file, so that the pieces waiting never hold much memory.
void MeshFileWriter::writeWaiting(bool wait) {
  for (;;) {
    std::unique_lock<std::mutex> file(writing_, std::defer_lock);
    if (wait)
      file.lock();
    else if (!file.try_lock())
      return;
    wait = false;
    for (;;) {
      Waiting next;
      int error = 0;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty()) break;
        next = std::move(waiting_.front());
        waiting_.pop_front();
        error = error_;
      }
      // After a failure the pieces are only let go.
      if (error == 0)
        error = FileIO::writeAllAt(descriptor_, next.bytes, next.count * elementBytes[next.list],
                                   offsets_[next.list] + next.first * elementBytes[next.list]);
      if (error != 0) failed(error);
    }
    file.unlock();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.empty()) return;
  }
}

bool MeshFileWriter::joinPieces(Mesh::ArrayChecksums& lists) {
  ChecksummedRun* runs[kLists] = {&lists.verts, &lists.normals, &lists.uv_pairs, &lists.triangles, &lists.quads};
  for (int list = Vertices; list < kLists; ++list) {
    std::vector<Piece>& pieces = pieces_[list];
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.first < b.first; });
    uint64_t next = 0;
    for (const Piece& piece : pieces) {
      if (piece.first != next || piece.count > counts_[list] - next) return false;
      runs[list]->append(piece.run);
      next += piece.count;
    }
    if (next != counts_[list]) return false;
  }
  return true;
}

bool MeshFileWriter::holdsTheSameBytes(const std::string& name) const {
  const int theirs = ::openat(file_->folder(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (theirs < 0) return false;
  bool same = false;
  struct stat status {};
  if (::fstat(theirs, &status) == 0 && S_ISREG(status.st_mode) && uint64_t(status.st_size) == layout_.fileSize()) {
    const int ours = file_->openForReading();
    same = ours >= 0 && sameBytes(theirs, ours, layout_.fileSize());
    if (ours >= 0) ::close(ours);
  }
  ::close(theirs);
  return same;
}

std::string MeshFileWriter::finish() {
  writeWaiting(true);
  const int descriptor = std::exchange(descriptor_, -1);
  int error = ::close(descriptor) == 0 ? 0 : errno;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (error_ != 0) error = error_;
  }
  if (error != 0) throwWithReason("Error while writing a mesh file in '", folder_, FileIO::systemReason(error));
  Mesh::ArrayChecksums lists;
  if (!joinPieces(lists))
    throw ZorvanException(String("The pieces written to a mesh file in '") + String(folder_) +
                          String("' leave a gap or overlap."));

  uint64_t byteCount = 0;
  const uint32_t crc = layout_.contentChecksum(lists, byteCount);
  const std::string base = Mesh::contentFileName(crc, byteCount);
  const std::string stem = StringUtils::removeDotAndExtension(base);
  // Two different contents share a name only when their checksums and sizes collide; the later one takes the
  // first free suffix, so no mesh file ever replaces another's.
  for (uint32_t n = 1;; ++n) {
    const std::string name = n == 1 ? base : stem + "_" + StringUtils::uInt32ToString(n) + ".zvmesh";
    if (file_->commitAsNew(name)) return name;
    if (errno != EEXIST || !file_->reason().empty())
      throwWithReason("Failed to put the written file in place as '", FileUtils::join(folder_, name), file_->reason());
    if (holdsTheSameBytes(name)) {
      file_.reset();  // the equal file stays, this one goes
      return name;
    }
  }
}

}  // namespace Zorvan
