/*
 * Builds lists by appending, so tags and top-level objects keep the order of the calls.
 * TagAppender remembers the end of a tag list between calls, while appendObject walks the
 * document's list each time. makeGrid fills points, quads and UVWs by index, then attaches the UVW
 * tag through appendTag.
 */
#include "tools/hostsim/DocumentBuilding.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/UVWTag.h"

void appendTag(BaseObject* object, BaseTag* tag) { TagAppender(object).append(tag); }

TagAppender::TagAppender(BaseObject* object) : object_(object), last_(object->GetFirstTag()) {
  while (last_ && last_->GetNext()) last_ = last_->GetNext();
}

// A tag that other code adds at the end meanwhile goes unseen, and the next append lands before
// it.
void TagAppender::append(BaseTag* tag) {
  object_->InsertTag(tag, last_);
  last_ = tag;
}

void appendObject(BaseDocument* document, BaseObject* object) {
  BaseObject* last = document->GetFirstObject();
  while (last && last->GetNext()) last = last->GetNext();
  document->InsertObject(object, nullptr, last);
}

Matrix at(Real x, Real y, Real z) { return Matrix(Vector(x, y, z), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }

PolygonObject* makeGrid(LONG side, const std::function<Vector(Real u, Real v)>& pointAt) {
  const LONG row = side + 1;
  PolygonObject* grid = PolygonObject::Alloc(row * row, side * side);
  grid->SetName("Grid");
  Vector* points = grid->GetPoints();
  // side must be at least 1, since it is the divisor here.
  const auto coordinate = [side](LONG k) { return Real(k) / Real(side); };
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i) points[j * row + i] = pointAt(coordinate(i), coordinate(j));
  CPolygon* polygons = grid->GetPolygons();
  UVWTag* uvw = UVWTag::Alloc(side * side);
  auto* uvs = static_cast<UVWStruct*>(uvw->GetWriteAddress());
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      // With side 2 a row holds 3 points, so quad (1, 1) starts at a = 4 and has corners 4, 5, 8,
      // 7.
      const LONG a = j * row + i;
      polygons[j * side + i] = CPolygon{a, a + 1, a + row + 1, a + row};
      const Real u0 = coordinate(i), u1 = coordinate(i + 1), v0 = coordinate(j), v1 = coordinate(j + 1);
      uvs[j * side + i] = UVWStruct{{u0, v0, 0}, {u1, v0, 0}, {u1, v1, 0}, {u0, v1, 0}};
    }
  appendTag(grid, uvw);
  return grid;
}
