#include "source/export/mesh/MeshExport.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/export/MaterialGroups.h"
#include "source/export/ObjectTags.h"
#include "source/export/mesh/PointNormals.h"
#include "source/export/mesh/UvTransform.h"
#include "source/export/mesh/VertexWelding.h"
#include "sdk/scene/MeshFileWriter.h"
#include "utils/containers/RankBits.h"
#include "utils/containers/StreamedRecords.h"
#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/threads/ThreadRunner.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Corners are numbered below this, in 32 bits with the top one to spare.
constexpr std::uint32_t cornerLimit = 0x80000000u;

// The threads for a conversion of so many corners: one for a small object, else up to the most it takes.
unsigned threadsFor(std::uint64_t corners) {
  constexpr std::uint64_t cornersPerThread = std::uint64_t(1) << 17;
  return std::min(runnerThreadsFor(corners, cornersPerThread), mostMeshConversionThreads);
}

// The polygons already emitted, one bit each.
class PolygonBits {
 public:
  explicit PolygonBits(LONG count) : words_((std::size_t(count) + 63) / 64) {}
  bool test(LONG i) const { return (words_[std::size_t(i) >> 6] >> (i & 63)) & 1u; }
  void set(LONG i) { words_[std::size_t(i) >> 6] |= std::uint64_t(1) << (i & 63); }

 private:
  ZeroedArray<std::uint64_t> words_;
};

// The host's Phong normals, freed once read for the last time or when the builder ends.
struct PhongNormals {
  Vector* normals = nullptr;
  ~PhongNormals() { release(); }
  void release() { GeFree(normals); }
};

const Vector& cornerOf(const UVWStruct& uvw, int corner) {
  switch (corner) {
    case 0:
      return uvw.a;
    case 1:
      return uvw.b;
    case 2:
      return uvw.c;
    default:
      return uvw.d;
  }
}

// The emitted polygons of one material group start at `first`; they take its slot.
struct SlotRun {
  std::size_t first = 0;
  std::uint32_t slot = 0;
};

// A run of consecutive emitted polygons, and where its corners, faces and new vertices and uv pairs start.
struct Stretch {
  std::size_t first = 0;
  std::size_t end = 0;
  std::uint64_t corner = 0;
  std::uint64_t triangle = 0;
  std::uint64_t quad = 0;
  std::uint64_t vertex = 0;
  std::uint64_t uv = 0;
};

// Turns per-stretch counts, kept in field, into where each stretch starts; returns the total.
std::uint64_t startsFromCounts(std::vector<Stretch>& stretches, std::uint64_t Stretch::*field) {
  std::uint64_t total = 0;
  for (Stretch& stretch : stretches) total += std::exchange(stretch.*field, total);
  return total;
}

// One conversion. The polygons are listed in the order they are written (material group by material group),
// then cut into stretches worked on by several threads for a large object.
//
// The corner builder gives every corner a vertex and a uv pair (u, v) of its own. The welded builder lets
// corners of equal position and normal share a vertex and corners of equal uv share a uv pair (u, 1 - v);
// values are equal when their floats compare equal, and indices follow the order in which each value first
// appears, each keeping the bits of its first corner (VertexWelding.h finds the first corner of every value).
// Last, each stretch numbers its first appearances from its start and writes the values and faces.
class MeshBuilder {
 public:
  MeshBuilder(MeshExportInfo& info, BaseObject* object, bool weld)
      : info_(info),
        mesh_(*info.mesh),
        weld_(weld),
        polygonCount_(info.faceCount),
        ownGroups_(info.groups ? std::nullopt : std::make_optional<MaterialGroups>(object)),
        groups_(info.groups ? *info.groups : *ownGroups_),
        pointCount_(groups_.tags().pointCount()),
        points_(groups_.tags().pointData()),
        polygons_(groups_.tags().polygonData()),
        uvws_(std::in_place, info.document, object, groups_) {}

  // False, with nothing written, when the temporary uvw tag cannot be made.
  bool run(BaseObject* object, LONG light, MaterialSlots& slots) {
    if (!uvws_->ready()) return false;
    // Enough threads for every polygon; the weld and the stretches take as many as the listed ones need.
    runner_.emplace(threadsFor(4 * std::uint64_t(std::max<LONG>(polygonCount_, 0))));
    fetchNormals(object);
    listPolygons(light, slots);
    cutIntoStretches(object);
    if (weld_) weld();
    writeRecords();
    pointVertex_ = {};
    vertexOf_ = {};
    pointUv_ = {};
    uvApart_ = {};
    cornerUv_ = {};
    firstVertices_ = {};
    phong_.release();
    pointNormals_.reset();
    uvws_.reset();
    info_.vertexCount = LONG(mesh_.verts.size());
    info_.faceCount = LONG(mesh_.triangles.size() + mesh_.quads.size());
    info_.uvCount = LONG(mesh_.uv_pairs.size());
    return true;
  }

 private:
  static constexpr std::size_t polygonsPerStretch = std::size_t(1) << 14;

  // The host's Phong normals, held by point when they allow. Welding, the points' position classes, which need no
  // normals, are worked out while the host works them out.
  void fetchNormals(BaseObject* object) {
    auto hostNormals = [&] {
      if (info_.hasPhong && object->GetType() == Opolygon)
        phong_.normals = static_cast<const PolygonObject*>(object)->CreatePhongNormals();
    };
    if (weld_)
      runner_->runBeside(hostNormals, [&] {
        // Their scratch's pages go back at once, so that nothing of theirs stays on top of what the host comes
        // to hold.
        positionClasses_ = PositionClasses(points_, std::size_t(std::max<LONG>(pointCount_, 0)), info_.unitScale,
                                           runner_->threads(), *runner_, PositionClasses::Scratch::pagesBack);
      });
    else
      hostNormals();
    // A smoothed object whose normals the host cannot give is exported without normals.
    withNormals_ = phong_.normals != nullptr;
    // Welded in the host's order with every point alone at its position, the points' first corners are taken on
    // the way, for a weld by point.
    const bool byPoint = weld_ && writtenInHostOrder() && !positionClasses_.someShared();
    if (withNormals_ &&
        pointNormals_.emplace().build(phong_.normals, polygons_, polygonCount_, pointCount_, *runner_, &census_,
                                      byPoint ? &*uvws_ : nullptr, byPoint ? &pointFirsts_ : nullptr))
      phong_.release();
    else
      pointNormals_.reset();
    // Without normals, the walk over the polygons takes their census and the first corners alone.
    if (!withNormals_ && byPoint)
      PointNormals().build(nullptr, polygons_, polygonCount_, pointCount_, *runner_, &census_, &*uvws_, &pointFirsts_);
  }

  // Whether the polygons are written in the host's order: the only group holds every polygon, in one range.
  bool writtenInHostOrder() const {
    if (groups_.groups().size() != 1) return false;
    const std::span<const PolygonRange> ranges = groups_.rangesOf(groups_.groups()[0]);
    return ranges.size() == 1 && ranges[0].first == 0 && ranges[0].second == polygonCount_ - 1;
  }

  // Each group gets the next material slot; a polygon in several groups is emitted with the first. A polygon
  // with a corner that names no point of the object cannot be placed and is left out.
  void listPolygons(LONG light, MaterialSlots& slots) {
    PolygonBits listed(polygonCount_);
    polygonOf_ = ZeroedArray<LONG>::forOverwrite(std::size_t(std::max<LONG>(polygonCount_, 0)));
    slotRuns_.reserve(groups_.groups().size());
    slots.uids.reserve(slots.uids.size() + groups_.groups().size());
    // Each slot's name is written where it lies in the list: "default" and the slot's number.
    std::uint64_t name = mesh_.used_materials.size();
    mesh_.used_materials.resize(name + groups_.groups().size());
    for (const MaterialGroup& group : groups_.groups()) {
      slots.uids.push_back(materialGroupUid(groups_, group, light != 0, slots));
      const std::uint32_t slot = std::uint32_t(slots.uids.size() - 1);
      char text[24] = "default";
      const char* end = std::to_chars(text + 7, text + sizeof text, slot).ptr;
      mesh_.used_materials[name++].append(text, std::uint64_t(end - text));
      slotRuns_.push_back(SlotRun{listedCount_, slot});
      if (groups_.groups().size() == 1 && rangesApart(groups_.rangesOf(group))) {
        listOnlyGroup(group);
        break;
      }
      forEachGroupPolygon(groups_, group, [&](LONG i) {
        if (listed.test(i)) return;
        listed.set(i);
        if (!placeable(i)) return;
        ZV_CHECK(listedCount_ < polygonOf_.size(), "each polygon is listed once at most");
        polygonOf_[listedCount_++] = i;
      });
    }
  }

  // Whether ranges of polygons ascend with none listing a polygon twice (a host selection's always do).
  static bool rangesApart(std::span<const PolygonRange> ranges) {
    for (std::size_t r = 1; r < ranges.size(); ++r)
      if (ranges[r].first <= ranges[r - 1].second) return false;
    return true;
  }

  // The polygons of an object's only group, whose ranges lie apart, in pieces on the runner's threads: none of
  // them was listed before, and none comes twice.
  void listOnlyGroup(const MaterialGroup& group) {
    const std::span<const PolygonRange> ranges = groups_.rangesOf(group);
    // Where each range starts among the group's polygons.
    std::vector<std::size_t> rangeStart(ranges.size() + 1, 0);
    for (std::size_t r = 0; r < ranges.size(); ++r)
      rangeStart[r + 1] = rangeStart[r] + std::size_t(ranges[r].second - ranges[r].first + 1);
    constexpr std::size_t polygonsPerPiece = std::size_t(1) << 16;
    const std::size_t pieces = (rangeStart.back() + polygonsPerPiece - 1) / polygonsPerPiece;
    auto pieceSize = [&](std::size_t piece) {
      return std::min(rangeStart.back(), (piece + 1) * polygonsPerPiece) - piece * polygonsPerPiece;
    };
    // Calls visit(i) for the placeable polygons of a piece of the group, in order (for every one when they are
    // known to be placeable).
    auto forEachInPiece = [&](std::size_t piece, bool allPlaceable, auto&& visit) {
      const std::size_t begin = piece * polygonsPerPiece, end = begin + pieceSize(piece);
      std::size_t r =
          std::size_t(std::upper_bound(rangeStart.begin(), rangeStart.end(), begin) - rangeStart.begin()) - 1;
      for (std::size_t place = begin; place < end; ++r)
        for (LONG i = ranges[r].first + LONG(place - rangeStart[r]); place < std::min(end, rangeStart[r + 1]);
             ++i, ++place)
          if (allPlaceable || placeable(i)) visit(i);
    };
    // The triangles among the placeable polygons of every stretch's worth of the group, counted on the way: the
    // stretches' own when every polygon is placeable.
    static_assert(polygonsPerPiece % polygonsPerStretch == 0);
    constexpr std::size_t stretchesPerPiece = polygonsPerPiece / polygonsPerStretch;
    std::vector<std::uint64_t> triangles(pieces * stretchesPerPiece, 0);
    std::vector<std::size_t> listedBefore(pieces + 1, 0);
    // The walk over the host's normals counted them when the group is the whole object and every polygon placeable.
    static_assert(PolygonCensus::polygonsPerPiece == polygonsPerStretch);
    if (census_.allPlaceable && ranges.size() == 1 && ranges[0].first == 0 && ranges[0].second == polygonCount_ - 1) {
      ZV_CHECK(census_.trianglesByPiece.size() <= triangles.size(), "the census has a count a stretch");
      std::copy(census_.trianglesByPiece.begin(), census_.trianglesByPiece.end(), triangles.begin());
      for (std::size_t piece = 0; piece < pieces; ++piece) listedBefore[piece + 1] = pieceSize(piece);
    } else {
      runner_->run(pieces, [&](std::size_t piece) {
        std::size_t count = 0;
        std::uint64_t inStretch[stretchesPerPiece] = {};
        forEachInPiece(piece, false, [&](LONG i) {
          inStretch[count / polygonsPerStretch] += polygons_[i].IsTriangle();
          ++count;
        });
        listedBefore[piece + 1] = count;
        std::copy(inStretch, inStretch + stretchesPerPiece, triangles.begin() + piece * stretchesPerPiece);
      });
    }
    // A piece whose polygons were all counted lists them without reading them again.
    std::vector<bool> allPlaceable(pieces);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      allPlaceable[piece] = listedBefore[piece + 1] == pieceSize(piece);
      listedBefore[piece + 1] += listedBefore[piece];
    }
    if (std::all_of(allPlaceable.begin(), allPlaceable.end(), [](bool all) { return all; }))
      trianglesByStretch_ = std::move(triangles);
    ZV_CHECK(listedBefore.back() <= polygonOf_.size(), "the group lists no more polygons than the object has");
    listedCount_ = listedBefore.back();
    runner_->run(pieces, [&](std::size_t piece) {
      LONG* placed = polygonOf_.data() + listedBefore[piece];
      forEachInPiece(piece, allPlaceable[piece], [&](LONG i) { *placed++ = i; });
    });
  }

  // Whether every corner of the polygon names a point of the object.
  bool placeable(LONG polygon) const {
    const CPolygon& p = polygons_[polygon];
    return validPoint(p.a) && validPoint(p.b) && validPoint(p.c) && validPoint(p.d);
  }

  bool validPoint(LONG index) const { return index >= 0 && index < pointCount_; }

  void cutIntoStretches(BaseObject* object) {
    const std::size_t count = listedCount_;
    stretches_.resize(std::max<std::size_t>(1, (count + polygonsPerStretch - 1) / polygonsPerStretch));
    for (std::size_t s = 0; s < stretches_.size(); ++s) {
      stretches_[s].first = s * polygonsPerStretch;
      stretches_[s].end = std::min(count, (s + 1) * polygonsPerStretch);
    }
    threads_ = threadsFor(4 * std::uint64_t(count));
    // Counted in locals: neighbouring stretches share cache lines.
    runner_->run(stretches_.size(), [&](std::size_t s) {
      Stretch& stretch = stretches_[s];
      std::uint64_t triangles = 0;
      if (trianglesByStretch_ && s < trianglesByStretch_->size())
        triangles = (*trianglesByStretch_)[s];
      else
        for (std::size_t e = stretch.first; e < stretch.end; ++e) triangles += polygons_[polygonOf_[e]].IsTriangle();
      stretch.triangle = triangles;
      stretch.quad = stretch.end - stretch.first - triangles;
      stretch.corner = 3 * triangles + 4 * stretch.quad;
    });
    corners_ = startsFromCounts(stretches_, &Stretch::corner);
    checkCornerCount(object->GetName(), corners_);
    triangles_ = startsFromCounts(stretches_, &Stretch::triangle);
    quads_ = startsFromCounts(stretches_, &Stretch::quad);
  }

  Vec3f positionOf(LONG point) const { return rendererPosition(points_[point], info_.unitScale); }

  // A corner's normal from the host's array when it is kept (none without normals).
  Vec3f hostNormal(std::size_t corner) const {
    return withNormals_ ? rendererNormal(phong_.normals[corner]) : Vec3f{0.0f, 0.0f, 0.0f};
  }

  // The normal of the polygon's corner k, whose point is given.
  Vec3f normalOf(LONG polygon, int k, LONG point) const {
    const std::size_t corner = 4 * std::size_t(polygon) + std::size_t(k);
    return pointNormals_ ? pointNormals_->of(corner, point) : hostNormal(corner);
  }

  // normalOf for the four corners of a polygon, read once.
  void normalsOf(LONG polygon, Vec3f (&normals)[4]) const {
    const std::size_t corner = 4 * std::size_t(polygon);
    if (!pointNormals_) {
      for (int k = 0; k < 4; ++k) normals[k] = hostNormal(corner + std::size_t(k));
      return;
    }
    const CPolygon& indices = polygons_[polygon];
    const LONG points[4] = {indices.a, indices.b, indices.c, indices.d};
    for (int k = 0; k < 4; ++k) normals[k] = pointNormals_->of(corner + std::size_t(k), points[k]);
  }

  Vec2f uvOf(const UVWStruct& uvw, int k) const {
    const Vector& uv = cornerOf(uvw, k);
    return weld_ ? weldedUv(uv) : Vec2f{uv.x, uv.y};
  }

  // Every corner's vertex and uv pair, as the first corner that brings it.
  void weld() {
    WeldingInput input;
    input.points = points_;
    input.pointCount = std::size_t(std::max<LONG>(pointCount_, 0));
    input.unitScale = info_.unitScale;
    input.polygons = polygons_;
    input.listed = polygonOf_.data();
    input.listedCount = listedCount_;
    input.cornerCount = corners_;
    input.withNormals = withNormals_;
    if (pointNormals_) input.normalsApart = pointNormals_->apartBits();
    input.normalsOf = [this](LONG polygon, Vec3f(&normals)[4]) { normalsOf(polygon, normals); };
    input.uvws = &*uvws_;
    // Taken only where every polygon is placeable: then every polygon is listed, in the host's order.
    if (pointFirsts_.taken) {
      ZV_CHECK(listedCount_ == std::size_t(polygonCount_) && writtenInHostOrder(),
               "the points' first corners are taken in the written order");
      input.firsts = &pointFirsts_;
    }
    input.uvPairsFor = [this](std::uint64_t pairs) {
      mesh_.uv_pairs.resizeForOverwrite(pairs);
      return mesh_.uv_pairs.data();
    };
    WeldedCorners welded = weldCorners(input, std::move(positionClasses_), threads_, *runner_);
    pointFirsts_ = PointFirsts();
    pointVertex_ = std::move(welded.pointVertex);
    vertexOf_ = std::move(welded.vertexOf);
    firstVertices_ = std::move(welded.firstVertices);
    uvPerVertex_ = welded.uvPerVertex;
    pointUv_ = std::move(welded.pointUv);
    uvApart_ = std::move(welded.uvApart);
    cornerUv_ = std::move(welded.cornerUv);
    for (Stretch& stretch : stretches_) stretch.uv = welded.firstUvs.rank(stretch.corner);
    uvs_ = welded.firstUvs.rank(corners_);
  }

  // Where each stretch's first new vertex (and, without welding, uv pair) is numbered, and how many there are;
  // welded, the uv pairs were counted when the weld answered.
  void countFirstAppearances() {
    for (Stretch& stretch : stretches_) {
      stretch.vertex = weld_ ? firstVertices_.rank(stretch.corner) : stretch.corner;
      if (!weld_) stretch.uv = stretch.corner;
    }
    vertices_ = weld_ ? firstVertices_.rank(corners_) : corners_;
    if (!weld_) uvs_ = corners_;
  }

  // Every face and vertex in one round of the runner. Each stretch walks its corners once: it writes its faces,
  // each corner's vertex and uv numbers worked out where the face is written, and the vertices its corners bring
  // first, numbered on from the stretch's first new one. Without welding, every corner brings its own vertex and
  // uv pair, both written here; welded, the uv pairs were written from the weld's candidates.
  void writeRecords() {
    countFirstAppearances();
    mesh_.triangles.resizeForOverwrite(triangles_);
    mesh_.quads.resizeForOverwrite(quads_);
    mesh_.verts.resizeForOverwrite(vertices_);
    if (withNormals_) mesh_.normals.resizeForOverwrite(vertices_);
    stretchChecksums_.assign(stretches_.size(), Zorvan::Mesh::ArrayChecksums());
    if (!weld_) mesh_.uv_pairs.resizeForOverwrite(uvs_);
    std::optional<Zorvan::MeshFileWriter> file;
    if (info_.meshFolder.empty() || stretches_.size() < 2) {
      writeStretches();
    } else {
      // The file is made and takes each stretch's records as the stretch is finished, on a thread beside the
      // stretches still being made (or after all of them, when no thread can be started); the arrays' sizes are
      // all it needs to start.
      finished_ = std::vector<std::atomic<bool>>(stretches_.size());
      std::atomic<bool> passOver{false};
      runner_->runBeside(
          [&] {
            try {
              writeStretches();
            } catch (...) {
              passOver = true;
              throw;
            }
            passOver = true;
          },
          [&] {
            file.emplace(info_.meshFolder, mesh_);
            if (file->isOpen())
              writeFinishedStretches(*file, passOver);
            else
              file.reset();
          });
    }
    Zorvan::Mesh::ArrayChecksums whole;
    for (const Zorvan::Mesh::ArrayChecksums& pieces : stretchChecksums_) whole.append(pieces);
    mesh_.rememberArrayChecksums(whole);
    // Named after the checksums; a file that fails is left to the scene to write.
    if (file) file->finish(mesh_);
  }

  // The pass: every stretch in one round.
  void writeStretches() {
    if (!weld_) {
      runner_->run(stretches_.size(), [&](std::size_t s) { writeStretch<false>(s); });
      return;
    }
    runCountingBits(*runner_, stretches_.size(), [&](std::size_t s) { writeStretch<true>(s); });
  }

  // Writes the records of the stretches into the file in order, each once it is finished, until the last one or
  // until the pass ends without it. Welded, the uv pairs go first: they were made before the pass.
  void writeFinishedStretches(Zorvan::MeshFileWriter& file, const std::atomic<bool>& passOver) {
    if (weld_) file.write(mesh_.uv_pairs, 0, uvs_);
    for (std::size_t s = 0; s < stretches_.size(); ++s) {
      while (!finished_[s].load(std::memory_order_acquire)) {
        if (passOver.load(std::memory_order_acquire) && !finished_[s].load(std::memory_order_acquire)) return;
        std::this_thread::yield();
      }
      const Stretch& stretch = stretches_[s];
      const Stretch next =
          s + 1 < stretches_.size() ? stretches_[s + 1] : Stretch{0, 0, corners_, triangles_, quads_, vertices_, uvs_};
      file.write(mesh_.verts, stretch.vertex, next.vertex - stretch.vertex);
      if (withNormals_) file.write(mesh_.normals, stretch.vertex, next.vertex - stretch.vertex);
      if (!weld_) file.write(mesh_.uv_pairs, stretch.uv, next.uv - stretch.uv);
      file.write(mesh_.triangles, stretch.triangle, next.triangle - stretch.triangle);
      file.write(mesh_.quads, stretch.quad, next.quad - stretch.quad);
    }
  }

  template <bool welded>
  void writeStretch(std::size_t s) {
    const Stretch& stretch = stretches_[s];
    std::uint32_t c = std::uint32_t(stretch.corner);
    std::uint32_t vertex = std::uint32_t(stretch.vertex);
    std::uint32_t uv = std::uint32_t(stretch.uv);
    // The last run that starts at or before the stretch's first polygon (a run of an empty group starts where
    // the next one does, and the next one wins).
    auto startsAfter = [](std::size_t e, const SlotRun& r) { return e < r.first; };
    std::size_t run = std::size_t(std::upper_bound(slotRuns_.begin(), slotRuns_.end(), stretch.first, startsAfter) -
                                  slotRuns_.begin());
    --run;
    Zorvan::Mesh::ArrayChecksums checksums;
    StreamedRecords<Zorvan::Mesh::Triangle> triangles(mesh_.triangles.data() + stretch.triangle, &checksums.triangles);
    StreamedRecords<Zorvan::Mesh::Quad> quads(mesh_.quads.data() + stretch.quad, &checksums.quads);
    Vec3f* const verts = mesh_.verts.data();
    Vec3f* const normals = withNormals_ ? mesh_.normals.data() : nullptr;
    Vec2f* const uvPairs = mesh_.uv_pairs.data();
    for (std::size_t e = stretch.first; e < stretch.end; ++e) {
      while (run + 1 < slotRuns_.size() && slotRuns_[run + 1].first <= e) ++run;
      const LONG polygon = polygonOf_[e];
      const CPolygon& p = polygons_[polygon];
      const LONG points[4] = {p.a, p.b, p.c, p.d};
      const int corners = p.IsTriangle() ? 3 : 4;
      // Each face's numbers are worked out where it is written: with no array between, they stay in registers.
      std::uint32_t vertices[4], uvs[4];
      auto writeVertex = [&](int k) {
        ZV_CHECK(vertex < vertices_, "a new vertex's number lies within the vertices");
        verts[vertex] = positionOf(points[k]);
        if (normals) normals[vertex] = normalOf(polygon, k, points[k]);
        vertices[k] = vertex++;
      };
      if constexpr (!welded) {
        const UVWStruct uvw = uvws_->get(polygon);
        for (int k = 0; k < corners; ++k) {
          writeVertex(k);
          uvPairs[uv] = uvOf(uvw, k);
          uvs[k] = uv++;
        }
      } else {
        const unsigned newVertices = firstVertices_.fourFrom(c);
        for (int k = 0; k < corners; ++k) {
          const std::uint32_t corner = c + std::uint32_t(k);
          ZV_CHECK(points[k] >= 0 && std::size_t(points[k]) < pointVertex_.size(), "a listed corner names a point");
          if (newVertices >> k & 1u)
            writeVertex(k);
          else
            vertices[k] = vertexNumber(corner, pointVertex_[std::size_t(points[k])], vertex);
          uvs[k] = uvPerVertex_ ? vertices[k] : uvNumber(corner, points[k]);
        }
      }
      const std::uint32_t slot = slotRuns_[run].slot;
      if (corners == 3)
        triangles.push(Zorvan::Mesh::Triangle{{vertices[2], vertices[1], vertices[0]}, {uvs[2], uvs[1], uvs[0]}, slot});
      else
        quads.push(Zorvan::Mesh::Quad{
            {vertices[3], vertices[2], vertices[1], vertices[0]}, {uvs[3], uvs[2], uvs[1], uvs[0]}, slot});
      c += std::uint32_t(corners);
    }
    triangles.finish();
    quads.finish();
    const bool last = s + 1 == stretches_.size();
    ZV_CHECK(vertex == (last ? vertices_ : stretches_[s + 1].vertex),
             "a stretch writes exactly the vertices its corners bring first");
    ZV_CHECK(welded || uv == (last ? uvs_ : stretches_[s + 1].uv),
             "a stretch writes exactly the uv pairs its corners bring first");
    // The stretch's pieces of the other arrays, still in the cache: its new vertices and normals, and its uv pairs
    // (welded, written before the pass).
    checksums.verts.add(verts + stretch.vertex, (vertex - stretch.vertex) * sizeof(Vec3f));
    if (normals) checksums.normals.add(normals + stretch.vertex, (vertex - stretch.vertex) * sizeof(Vec3f));
    const std::uint64_t uvEnd = last ? uvs_ : stretches_[s + 1].uv;
    checksums.uv_pairs.add(uvPairs + stretch.uv, (uvEnd - stretch.uv) * sizeof(Vec2f));
    stretchChecksums_[s] = checksums;
    if (!finished_.empty()) finished_[s].store(true, std::memory_order_release);
  }

  // The number of a welded corner's vertex that the corner does not bring first: its point's when the point's
  // corners share one vertex, else that of the first corner the weld answered for it. Brought by an earlier
  // corner, it lies below the next new vertex's number.
  std::uint32_t vertexNumber(std::uint32_t corner, std::uint32_t pointVertex, std::uint32_t nextNew) const {
    std::uint32_t number = pointVertex;
    if (pointVertex & vertexApart) {
      ZV_CHECK(corner < vertexOf_.size(), "the weld answered on its own a corner whose point has no one vertex");
      const std::uint32_t first = vertexOf_[corner];
      ZV_CHECK(first < corner && firstVertices_.test(first), "a corner's vertex is brought first before it");
      number = firstVertices_.rank(first);
    }
    ZV_CHECK(number < nextNew, "a corner's vertex is numbered before the next new one");
    return number;
  }

  // The number of a welded corner's uv pair: its own when it has one apart, else its point's.
  std::uint32_t uvNumber(std::uint32_t corner, LONG point) const {
    const std::uint32_t number =
        uvApart_.test(corner) ? cornerUv_[uvApart_.rank(corner)] : pointUv_[std::size_t(point)];
    ZV_CHECK(number < mesh_.uv_pairs.size(), "a corner's uv pair lies within the pairs");
    return number;
  }

  MeshExportInfo& info_;
  Zorvan::Mesh& mesh_;
  const bool weld_;
  const LONG polygonCount_;
  const std::optional<MaterialGroups> ownGroups_;
  const MaterialGroups& groups_;
  const LONG pointCount_;
  const Vector* const points_;
  const CPolygon* const polygons_;
  std::optional<const PolygonUvws> uvws_;
  PhongNormals phong_;
  // The host's normals by point, when they allow: the host's array goes then.
  std::optional<PointNormals> pointNormals_;
  // What the walk over the host's normals saw of the polygons, and the points' first corners when it took them.
  PolygonCensus census_;
  PointFirsts pointFirsts_;
  bool withNormals_ = false;
  // The shares of the welding work, and the threads that take them and the stretches.
  unsigned threads_ = 1;
  std::optional<ThreadRunner> runner_;
  // Welded, the points' position classes until the weld takes them.
  PositionClasses positionClasses_;
  // The emitted polygons in order (the first listedCount_ of room for every polygon of the object), and where each
  // group's run of them starts, with its material slot.
  ZeroedArray<LONG> polygonOf_;
  std::size_t listedCount_ = 0;
  std::vector<SlotRun> slotRuns_;
  std::vector<Stretch> stretches_;
  // The checksummed runs of each stretch's pieces of the mesh's arrays, joined in order once all are written.
  std::vector<Zorvan::Mesh::ArrayChecksums> stretchChecksums_;
  // While the mesh's file is written beside the pass, which stretches are finished.
  std::vector<std::atomic<bool>> finished_;
  // The triangles of each stretch, when the listing counted them.
  std::optional<std::vector<std::uint64_t>> trianglesByStretch_;
  std::uint64_t corners_ = 0;
  std::uint64_t triangles_ = 0;
  std::uint64_t quads_ = 0;
  std::uint64_t vertices_ = 0;
  std::uint64_t uvs_ = 0;
  // Welded, the weld's answer (WeldedCorners): per point alone at its position whose corners share one vertex, that
  // vertex's number, for any other point its first corner with vertexApart or noCorner; the corners answered on
  // their own; the corners that bring their vertex first. Values are numbered in the order they first appear, so a
  // value's number is the rank of the corner that brings it.
  ZeroedArray<std::uint32_t> pointVertex_;
  ZeroedArray<std::uint32_t> vertexOf_;
  RankBits firstVertices_;
  // Welded, the uv pair numbers (WeldedCorners): per point with a first corner; per corner with a pair apart from
  // its point's, in corner order; or each corner's vertex number, when every vertex brings a pair of its own.
  ZeroedArray<std::uint32_t> pointUv_;
  bool uvPerVertex_ = false;
  RankBits uvApart_;
  ZeroedArray<std::uint32_t> cornerUv_;
};

bool buildMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots, bool weld) {
  if (!info.mesh || !object) return false;
  return MeshBuilder(info, object, weld).run(object, light, slots);
}

String secondsText(LONG milliseconds) { return RealToString(Real(milliseconds) / 1000.0f, -1, 3); }

}  // namespace

void checkCornerCount(const String& objectName, std::uint64_t corners) {
  if (corners >= cornerLimit)
    throw std::length_error("the object \"" + toStdString(objectName) + "\" has " + std::to_string(corners) +
                            " polygon corners, more than a mesh can number (" + std::to_string(cornerLimit - 1) + ")");
}

void initMeshExportInfo(MeshExportInfo& info) {
  info.faceCount = 0;
  info.vertexCount = 0;
  info.uvCount = 0;
  info.mesh = nullptr;
  info.groups = nullptr;
  info.meshFolder.clear();
}

Reference<Zorvan::Mesh> convertPolygonObjectToMesh(Reference<Zorvan::Mesh>& result, MeshExportInfo& info,
                                                   BaseDocument* document, BaseObject* object, LONG light, LONG noMerge,
                                                   Real unitScale, LONG verbose, MaterialSlots& slots) {
  if (!object) return Reference<Zorvan::Mesh>();
  result = new Zorvan::Mesh();
  info.mesh = result.get();
  const LONG t0 = GeGetTimer();

  info.document = document;
  const ObjectTags tags = info.groups ? info.groups->tags() : ObjectTags::of(object);
  info.hasPhong = tags.phong != nullptr;
  info.faceCount = tags.polygonCount();
  info.vertexCount = tags.pointCount();
  info.unitScale = unitScale;

  // One uv set, known before the build: a file written as the mesh is made starts with it.
  result->num_uv_mappings = 1;
  if (noMerge)
    buildWeldedMesh(info, object, light, slots);
  else
    buildCornerMesh(info, object, light, slots);

  const LONG t1 = GeGetTimer();
  const LONG t2 = GeGetTimer();
  if (verbose) {
    GePrint(String("--Exported ") + object->GetName() + String(": ") + LongToString(info.faceCount) +
            String(" Faces, ") + LongToString(info.vertexCount) + String(" Vertices, ") + LongToString(info.uvCount) +
            String(" UVs. Processing Time: ") + secondsText(t1 - t0) + String("s. Export Time: ") +
            secondsText(t2 - t0) + String("s"));
  }
  return result;
}

bool buildCornerMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots) {
  return buildMesh(info, object, light, slots, false);
}

bool buildWeldedMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots) {
  return buildMesh(info, object, light, slots, true);
}
