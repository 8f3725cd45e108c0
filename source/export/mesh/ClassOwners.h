// Which part of the weld's work owns each point's position class (VertexWelding.cpp), and how a part walks the
// corners it owns.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "source/export/mesh/PositionClasses.h"
#include "source/export/mesh/PositionParts.h"
#include "source/export/mesh/VertexWelding.h"
#include "source/export/mesh/WeldValues.h"
#include "utils/containers/GatheredBits.h"
#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/threads/ThreadRunner.h"

namespace welding {

// No index: a point that is not alone in its class, a class without a uv candidate yet.
constexpr std::uint32_t noIndex = 0xffffffffu;

// Which welding part owns the class of each point, and which parts own a corner of each listed polygon (a bit
// each), with whether it is a triangle, and of each run of polygons, so that a part passes over the polygons of
// others cheaply. Where the polygons' points lie in blocks of neighbouring numbers (as nearly always), the parts
// own classes by blocks of numbers, dealt out in turn; where numbers are scattered (as after edits all over a
// mesh), by position (PositionParts), so that the points of a polygon still nearly always fall to one part. The
// round over the polygons also does so many pieces of other work beside (besidePieces, beside(piece)).
class ClassOwners {
 public:
  ClassOwners(const WeldingInput& input, const PositionClasses& classes, unsigned parts, ThreadRunner& runner,
              std::size_t besidePieces, const std::function<void(std::size_t)>& beside)
      : input_(input), classes_(classes), parts_(parts), runs_(piecesOf(input.listedCount, polygonsPerRun)) {
    if (numbersNearPolygons(input.polygons, input.listed, input.listedCount, pointsPerOwnerBlock)) {
      owners_ = ZeroedArray<std::uint8_t>::forOverwrite(piecesOf(input.pointCount, pointsPerOwnerBlock));
      for (std::size_t block = 0; block < owners_.size(); ++block) owners_[block] = std::uint8_t(block % parts);
      ownersShift_ = std::countr_zero(pointsPerOwnerBlock);
    } else {
      const PositionParts positionParts(input.points, input.pointCount, parts);
      owners_ = ZeroedArray<std::uint8_t>::forOverwrite(input.pointCount);
      runner.run(piecesOf(input.pointCount, pointsPerPiece), [&](std::size_t piece) {
        const std::size_t end = std::min(input.pointCount, (piece + 1) * pointsPerPiece);
        for (std::size_t p = piece * pointsPerPiece; p < end; ++p) {
          owners_[p] = std::uint8_t(positionParts.of(input.points[p]));
          ZV_CHECK(owners_[p] < parts, "a point falls to one of the parts");
        }
      });
    }
    polygonOwners_ = ZeroedArray<std::uint16_t>::forOverwrite(input.listedCount);
    static_assert(polygonsPerPiece % polygonsPerRun == 0);
    const std::size_t polygonPieces = piecesOf(input.listedCount, polygonsPerPiece);
    runner.run(polygonPieces + besidePieces, [&](std::size_t piece) {
      if (piece >= polygonPieces) return beside(piece - polygonPieces);
      const std::size_t end = std::min(input.listedCount, (piece + 1) * polygonsPerPiece);
      for (std::size_t first = piece * polygonsPerPiece; first < end; first += polygonsPerRun) {
        std::uint16_t runOwners = 0;
        std::uint32_t runCorners = 0;
        for (std::size_t e = first; e < std::min(end, first + polygonsPerRun); ++e) {
          // The polygons are read through the list: each is asked for a few polygons ahead, so that the pass
          // does not wait on memory at each one.
          if (e + polygonsAhead < end) __builtin_prefetch(&input.polygons[input.listed[e + polygonsAhead]]);
          const CPolygon& polygon = input.polygons[input.listed[e]];
          const bool isTriangle = polygon.IsTriangle();
          auto ownerBit = [&](LONG point) { return 1u << ownerOf(classes.of(std::uint32_t(point))); };
          // All four points at once, with no loop: a triangle's fourth point is its third.
          const std::uint16_t owners = std::uint16_t((isTriangle ? triangleBit : 0u) | ownerBit(polygon.a) |
                                                     ownerBit(polygon.b) | ownerBit(polygon.c) | ownerBit(polygon.d));
          polygonOwners_[e] = owners;
          runOwners |= owners;
          runCorners += isTriangle ? 3 : 4;
        }
        // The run's corners for now, its first corner below.
        runs_[first / polygonsPerRun] = Run{runOwners, runCorners};
      }
    });
    std::uint32_t corner = 0;
    for (Run& run : runs_) corner += std::exchange(run.firstCorner, corner);
  }

  unsigned ownerOf(std::uint32_t positionClass) const { return owners_[positionClass >> ownersShift_]; }
  // Where each part's room for one record a class it owns, and an eighth more, starts in a block shared by all
  // parts (the last entry is the block's size): a class usually has one vertex and one uv candidate. Parts by
  // position own about as many points each.
  std::array<std::size_t, maxParts + 1> roomStarts() const {
    const std::size_t points = input_.pointCount;
    std::array<std::size_t, maxParts + 1> room{};
    for (unsigned owner = 0; owner < parts_; ++owner) {
      std::size_t owned = ownersShift_ != 0 ? 0 : points / parts_;
      for (std::size_t block = owner; ownersShift_ != 0 && block < owners_.size(); block += parts_)
        owned += std::min(pointsPerOwnerBlock, points - block * pointsPerOwnerBlock);
      room[owner + 1] = room[owner] + owned + owned / 8 + 64;
    }
    return room;
  }

  // For every listed polygon with a corner the owner owns, in order: fetch(polygon), then visit(c, k,
  // positionClass, point) for each such corner k, c numbering the corners of all listed polygons, point being the
  // corner's point when it is alone in its class, else noIndex. The visits set bits by corner in each of held,
  // which hold the corners of each run alone where no other part owns one of them.
  template <class Fetch, class Visit>
  void forEachOwnedCorner(unsigned owner, std::initializer_list<GatheredBits*> held, Fetch&& fetch,
                          Visit&& visit) const {
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      if (!(runs_[r].owners >> owner & 1u)) continue;
      std::uint32_t c = runs_[r].firstCorner;
      const bool alone = (runs_[r].owners & ~triangleBit) == 1u << owner;
      const std::uint64_t heldEnd = alone ? (r + 1 < runs_.size() ? runs_[r + 1].firstCorner : input_.cornerCount) : c;
      for (GatheredBits* bits : held) bits->holdAlone(c, heldEnd);
      const std::size_t end = std::min(input_.listedCount, (r + 1) * polygonsPerRun);
      for (std::size_t e = r * polygonsPerRun; e < end; c += polygonOwners_[e] & triangleBit ? 3 : 4, ++e) {
        if (!(polygonOwners_[e] >> owner & 1u)) continue;
        const LONG polygon = input_.listed[e];
        const CPolygon& indices = input_.polygons[polygon];
        const std::uint32_t points[4] = {std::uint32_t(indices.a), std::uint32_t(indices.b), std::uint32_t(indices.c),
                                         std::uint32_t(indices.d)};
        fetch(polygon);
        for (int k = 0; k < (polygonOwners_[e] & triangleBit ? 3 : 4); ++k) {
          const std::uint32_t point = points[k];
          ZV_CHECK(point < input_.pointCount, "a listed polygon names points of the object");
          const bool lone = classes_.alone(point);
          const std::uint32_t positionClass = lone ? point : classes_.of(point);
          ZV_CHECK(!alone || ownerOf(positionClass) == owner, "a part owns every corner of a run it holds alone");
          if (ownerOf(positionClass) == owner) visit(c + std::uint32_t(k), k, positionClass, lone ? point : noIndex);
        }
      }
    }
  }

 private:
  static constexpr std::uint16_t triangleBit = 0x8000;
  // Points whose classes one part owns, when parts own blocks of neighbouring numbers.
  static constexpr std::size_t pointsPerOwnerBlock = std::size_t(1) << 14;

  static constexpr std::size_t polygonsPerPiece = std::size_t(1) << 14;
  static constexpr std::size_t polygonsPerRun = 64;
  static constexpr std::size_t polygonsAhead = 32;

  // The parts that own a corner of a run's polygons, and the run's first corner.
  struct Run {
    std::uint16_t owners;
    std::uint32_t firstCorner;
  };

  const WeldingInput& input_;
  const PositionClasses& classes_;
  const unsigned parts_;
  // The part of each block of numbers, or of each point when parts own points by position (the shift 0).
  ZeroedArray<std::uint8_t> owners_;
  int ownersShift_ = 0;
  ZeroedArray<std::uint16_t> polygonOwners_;
  std::vector<Run> runs_;
};

}  // namespace welding
