/*
 * Settles first corners that the walk's pieces claimed separately, then renumbers them for output
 * in which a triangle has three corners. Settling goes first: it lowers each point's first corner
 * where another piece met an earlier one, and corrects the uv pairs and the apart lists that
 * depended on the old choice. Writing then turns host corner numbers into written ones by
 * subtracting the triangles before them, and fills the result in parallel pieces. It moves the
 * taker's arrays out, so it can run only once, after settling.
 */
#include "source/export/mesh/PointFirsts.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "utils/containers/GatheredBits.h"
#include "utils/containers/RankBits.h"
#include "utils/hashing/KeyedHash.h"
#include "utils/math/SameBits.h"

namespace {

// Points hashed under the process's key: the points told again come from the user's file.
struct PointHash {
  std::size_t operator()(std::uint32_t point) const {
    const std::uint32_t words[1] = {point};
    return std::size_t(Zorvan::wordHash(words));
  }
};

}  // namespace

void PointFirstsTaker::settle(ZeroedArray<std::uint32_t>& firstCorner, const CPolygon* polygons, std::uint64_t corners,
                              const PolygonUvws& uvws) {
  // Each move of a point's first corner, with the corner it moved from: the highest is the claiming one.
  std::size_t metCount = 0;
  // A met corner causes at most one move, so this sum bounds the moves.
  for (const LargeArray<PointCorner>& piece : met) metCount += piece.size();
  LargeArray<PointCorner> moves;
  moves.reserve(metCount);
  for (const LargeArray<PointCorner>& piece : met)
    for (const PointCorner& corner : piece) {
      std::uint32_t& first = firstCorner[corner.point];
      // Entries hold corner + 1. With 13 stored (corner 12), meeting corner 7 records a move from
      // 12, clears bit 12, sets bit 7 and stores 8.
      if (corner.corner + 1 >= first) continue;
      moves.push_back(PointCorner{corner.point, first - 1, {}});
      bits[(first - 1) / 64] &= ~(std::uint64_t(1) << ((first - 1) % 64));
      bits[corner.corner / 64] |= std::uint64_t(1) << (corner.corner % 64);
      first = corner.corner + 1;
    }
  // The points told again, with their claiming corners.
  std::unordered_map<std::uint32_t, std::uint32_t, PointHash> toldAgain;
  // Runs once the first corners are final, so only a point's lowest corner can replace its pair.
  // Such a point has moved at least once, so the 0 put in here is replaced by its claiming corner
  // below.
  for (const LargeArray<PointCorner>& piece : met)
    for (const PointCorner& corner : piece)
      if (corner.corner + 1 == firstCorner[corner.point] && !sameBits(uv[corner.point], corner.uv)) {
        toldAgain.emplace(corner.point, 0);
        uv[corner.point] = corner.uv;
      }
  if (!toldAgain.empty()) {
    for (const PointCorner& move : moves)
      if (const auto found = toldAgain.find(move.point); found != toldAgain.end())
        found->second = std::max(found->second, move.corner);
    // These entries were judged against the replaced pair. They must go before the loop below adds
    // new ones, or corners would be listed twice or wrongly.
    for (LargeArray<PointCorner>& piece : apart)
      std::erase_if(piece, [&](const PointCorner& corner) { return toldAgain.contains(corner.point); });
    // Each claiming piece's polygons read once for all its points told again.
    std::vector<std::size_t> claiming;
    // Corner to polygon to piece: with 1024 polygons a piece, claiming corner 9000 lies in polygon
    // 2250, piece 2.
    for (const auto& [point, claim] : toldAgain) claiming.push_back(claim / 4 / polygonsPerPiece);
    std::sort(claiming.begin(), claiming.end());
    claiming.erase(std::unique(claiming.begin(), claiming.end()), claiming.end());
    for (const std::size_t piece : claiming) {
      const std::size_t end = std::min<std::uint64_t>(corners / 4, (piece + 1) * polygonsPerPiece);
      for (std::size_t polygon = piece * polygonsPerPiece; polygon < end; ++polygon) {
        const CPolygon& indices = polygons[polygon];
        const LONG points[4] = {indices.a, indices.b, indices.c, indices.d};
        for (int k = 0; k < (indices.c == indices.d ? 3 : 4); ++k) {
          const std::uint32_t point = std::uint32_t(points[k]);
          const auto found = toldAgain.find(point);
          // Corners of a point outside its claiming piece are in the met lists, which the last
          // loop handles; taking them here too would list them twice.
          if (found == toldAgain.end() || found->second / 4 / polygonsPerPiece != piece) continue;
          const UVWStruct uvw = uvws.get(LONG(polygon));
          const Vector* const cornerUvws[4] = {&uvw.a, &uvw.b, &uvw.c, &uvw.d};
          const Vec2f pair = weldedUv(*cornerUvws[k]);
          if (!sameBits(pair, uv[point]))
            apart[piece].push_back({point, std::uint32_t(4 * polygon + std::size_t(k)), pair});
        }
      }
    }
  }
  // Comes last because it compares with the final pairs. A first corner that was itself met has
  // equal bits here and is not listed.
  for (std::size_t piece = 0; piece < met.size(); ++piece)
    for (const PointCorner& corner : met[piece])
      if (!sameBits(uv[corner.point], corner.uv)) apart[piece].push_back(corner);
}

void PointFirstsTaker::write(const ZeroedArray<std::uint32_t>& firstCorner, std::uint64_t corners, ThreadRunner& runner,
                             PointFirsts& firsts) {
  const std::size_t points = firstCorner.size();
  const std::size_t polygons = std::size_t(corners / 4);
  const bool anyTriangle = std::any_of(triangles.begin(), triangles.end(), [](std::uint64_t w) { return w != 0; });
  // Takes the triangle bits away, so whether there are any is found beforehand.
  const RankBits trianglesBefore(std::move(triangles));
  // With a triangle then a quad, the quad's first corner is 4 in host order and 4 - 1 = 3 as
  // written.
  auto written = [&](std::uint32_t corner) { return corner - (anyTriangle ? trianglesBefore.rank(corner / 4) : 0); };
  const std::uint64_t writtenCorners = corners - (anyTriangle ? trianglesBefore.rank(polygons) : 0);
  firsts.corner = ZeroedArray<std::uint32_t>::forOverwrite(points);
  constexpr std::size_t pointsPerPiece = std::size_t(1) << 16;
  runner.run((points + pointsPerPiece - 1) / pointsPerPiece, [&](std::size_t piece) {
    const std::size_t end = std::min(points, (piece + 1) * pointsPerPiece);
    // The 0 of an unnamed point is tested first, since subtracting 1 from it would wrap around.
    for (std::size_t p = piece * pointsPerPiece; p < end; ++p)
      firsts.corner[p] = firstCorner[p] == 0 ? PointFirsts::none : std::uint32_t(written(firstCorner[p] - 1));
  });
  if (anyTriangle) {
    // Each piece of polygons writes its corners' bits in ascending order from where its corners start.
    firsts.bits = ZeroedArray<std::uint64_t>(std::size_t(writtenCorners / 64 + 1));
    runner.run((polygons + polygonsPerPiece - 1) / polygonsPerPiece, [&](std::size_t piece) {
      const std::size_t begin = piece * polygonsPerPiece;
      const std::size_t end = std::min<std::size_t>(polygons, begin + polygonsPerPiece);
      std::uint64_t c = 4 * begin - trianglesBefore.rank(begin);
      // A piece's written corners need not start on a multiple of 64, so neighbouring pieces can
      // share a word.
      GatheredBits set(firsts.bits);
      for (std::size_t polygon = begin; polygon < end; ++polygon) {
        // A word holds 16 polygons of four bits: polygon 18 has its bits in word 1 from bit 8.
        const unsigned four = unsigned(bits[polygon / 16] >> (4 * (polygon % 16)) & 0xfu);
        const unsigned count = trianglesBefore.test(polygon) ? 3 : 4;
        for (unsigned k = 0; k < count; ++k)
          if (four >> k & 1u) set.set(std::uint32_t(c + k));
        c += count;
      }
    });
  } else {
    // Without triangles both numberings agree, so the bits serve as they are.
    firsts.bits = std::move(bits);
  }
  firsts.apartBits = ZeroedArray<std::uint64_t>(std::size_t(writtenCorners / 64 + 1));
  for (const LargeArray<PointCorner>& piece : apart)
    for (const PointCorner& corner : piece) {
      const std::uint32_t c = std::uint32_t(written(corner.corner));
      firsts.apartBits[c / 64] |= std::uint64_t(1) << (c % 64);
      firsts.apart.push_back(CornerUv{c, corner.uv});
    }
  firsts.uv = std::move(uv);
  firsts.taken = true;
}
