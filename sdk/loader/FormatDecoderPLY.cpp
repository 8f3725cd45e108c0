#include "sdk/loader/FormatDecoderPLY.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/PlyBinaryBulkPath.h"
#include "sdk/loader/PlyFaces.h"
#include "sdk/loader/ply/PlyReader.h"
#include "sdk/scene/Mesh.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileIO.h"
#include "utils/text/StringUtils.h"

namespace {

// What one decode shares with its callbacks.
struct PlyDecodeState {
  Zorvan::Mesh* mesh = nullptr;
  float scale = 1.0f;
  float coordinates[3] = {0.0f, 0.0f, 0.0f};
  // Bit i is set once coordinate i of the current vertex has arrived. The properties may come in any order;
  // the vertex is complete at the last of the three.
  unsigned coordinates_seen = 0;
  std::vector<uint32_t> face;
};

struct PlyCloser {
  void operator()(p_ply ply) const { ply_close(ply); }
};
using PlyHandle = std::unique_ptr<t_ply_, PlyCloser>;

PlyDecodeState& stateOf(p_ply_argument argument, long& idata) {
  void* pdata = nullptr;
  ply_get_argument_user_data(argument, &pdata, &idata);
  return *static_cast<PlyDecodeState*>(pdata);
}

int plyVertexCallback(p_ply_argument argument) {
  long coordinate = 0;
  PlyDecodeState& state = stateOf(argument, coordinate);
  state.coordinates[coordinate] = static_cast<float>(ply_get_argument_value(argument));
  state.coordinates_seen |= 1u << coordinate;
  if (state.coordinates_seen == 7u) {
    state.coordinates_seen = 0;
    const Vec3f position{state.scale * state.coordinates[0], state.scale * state.coordinates[1],
                         state.scale * state.coordinates[2]};
    // Infinite or NaN values (stored so, or a double beyond the float range) would give the model infinite bounds.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
      long vertex = 0;
      ply_get_argument_element(argument, nullptr, &vertex);
      throw ModelFormatDecoderExcep("number out of range in vertex " + StringUtils::int64ToString(vertex) + ".");
    }
    state.mesh->addVertex(position);
  }
  return 1;
}

// Called for the list's length (value index -1), then for each entry; a face of k >= 3 corners becomes the k - 2
// triangles of a fan around its first corner. A scalar index property (a face of one corner) gives none.
int plyFaceCallback(p_ply_argument argument) {
  long unused = 0;
  PlyDecodeState& state = stateOf(argument, unused);
  long length = 0, value_index = 0;
  ply_get_argument_property(argument, nullptr, &length, &value_index);
  if (value_index < 0) {
    // The reader has checked that the list fits in the rest of the file.
    if (static_cast<size_t>(length) > state.face.size()) state.face.resize(static_cast<size_t>(length));
    return 1;
  }

  const double value = ply_get_argument_value(argument);
  if (!(value >= 0.0 && value < 4294967296.0)) {
    long face = 0;
    ply_get_argument_element(argument, nullptr, &face);
    throw ModelFormatDecoderExcep("invalid vertex index " + StringUtils::doubleToString(value) + " in face " +
                                  StringUtils::int64ToString(face) + ".");
  }
  // A scalar property gets no length call: its one value has index 0.
  if (state.face.empty()) state.face.resize(1);
  state.face[static_cast<size_t>(value_index)] = static_cast<uint32_t>(value);

  if (value_index == length - 1 && length >= 3) {
    long face = 0;
    ply_get_argument_element(argument, nullptr, &face);
    addPlyFaceFan(*state.mesh, state.face.data(), static_cast<size_t>(length), face);
  }
  return 1;
}

// The reader's last report, kept for the decoder's message.
struct PlyErrorText {
  std::string last;
};

void keepPlyError(p_ply ply, const char* message) {
  void* pdata = nullptr;
  ply_get_ply_user_data(ply, &pdata, nullptr);
  if (pdata && message) static_cast<PlyErrorText*>(pdata)->last = message;
}

// The decoder's message, followed by the reader's own when it gave one.
[[noreturn]] void failWith(const std::string& message, const PlyErrorText& errors) {
  throw ModelFormatDecoderExcep(errors.last.empty() ? message : message + " " + errors.last);
}

void decodeOpened(p_ply ply_raw, const PlyErrorText& errors, Zorvan::Mesh& mesh, float scale) {
  PlyHandle ply(ply_raw);
  if (!ply_read_header(ply.get())) failWith("could not read header.", errors);

  PlyDecodeState state;
  state.mesh = &mesh;
  state.scale = scale;
  long num_vertices = 0;
  if (p_ply_element vertices = findPlyElement(ply.get(), "vertex")) {
    ply_get_element_info(vertices, nullptr, &num_vertices);
    // A vertex without one of its coordinates would take it from the vertex before.
    if (num_vertices > 0)
      for (const char* coordinate : {"x", "y", "z"}) {
        p_ply_property property = findPlyProperty(vertices, coordinate);
        if (!property)
          throw ModelFormatDecoderExcep(std::string("vertex element has no property '") + coordinate + "'.");
        e_ply_type type = PLY_LIST;
        ply_get_property_info(property, nullptr, &type, nullptr, nullptr);
        if (type == PLY_LIST)
          throw ModelFormatDecoderExcep(std::string("vertex property '") + coordinate + "' is a list.");
      }
  }
  ply_set_read_cb(ply.get(), "vertex", "x", plyVertexCallback, &state, 0);
  ply_set_read_cb(ply.get(), "vertex", "y", plyVertexCallback, &state, 1);
  ply_set_read_cb(ply.get(), "vertex", "z", plyVertexCallback, &state, 2);
  for (const char* name : plyFaceIndexNames)
    if (ply_set_read_cb(ply.get(), "face", name, plyFaceCallback, &state, 0) != 0) break;

  reservePlyMesh(ply.get(), mesh);
  if (decodeCommonBinaryLayout(ply.get(), mesh, scale)) return;
  if (!ply_read(ply.get())) failWith("read of body failed.", errors);
  ply.reset();
  mesh.endOfModel();
}

void startMesh(Zorvan::Mesh& mesh) {
  mesh.setMaxNumUVMappings(0);
  mesh.addUsedMaterial(Zorvan::String("default"));
}

// Large enough that a file costs few reads, small enough that a piece is still in the cache once decoded.
constexpr size_t piece_bytes = size_t(128) << 10;

// The file's words name the file; only the reason after them is taken.
[[noreturn]] void openFailed(const std::string& path, const std::string& words) {
  const size_t reason = words.rfind(": ");
  throw ModelFormatDecoderExcep("could not open file '" + path + "' for reading" +
                                (reason == std::string::npos ? std::string(".") : words.substr(reason)));
}

}  // namespace

void FormatDecoderPLY::decode(OpenedFile file, Zorvan::Mesh& mesh, float scale) {
  startMesh(mesh);
  const std::string path = file.path();
  try {
    if (decodeCommonBinaryLayout(file, mesh, scale, piece_bytes)) return;
  } catch (const Zorvan::Exception& e) {
    openFailed(path, e.what());
  }
  // Any other file is read whole, from its start, for the reader's callbacks.
  if (file.isOpen() && ::lseek(file.descriptor(), 0, SEEK_SET) != 0) openFailed(path, FileIO::systemReason(errno));
  PlyErrorText errors;
  p_ply ply = ply_open(std::move(file), keepPlyError, 0, &errors);
  if (!ply) openFailed(path, errors.last);
  decodeOpened(ply, errors, mesh, scale);
}

void FormatDecoderPLY::decodeBuffer(const void* data, size_t size, Zorvan::Mesh& mesh, float scale) {
  startMesh(mesh);
  PlyErrorText errors;
  p_ply ply = ply_open_from_memory(data, size, keepPlyError, 0, &errors);
  if (!ply) failWith("could not open the PLY data for reading.", errors);
  decodeOpened(ply, errors, mesh, scale);
}
