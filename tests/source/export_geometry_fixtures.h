// Fixtures of the geometry export suites: a quad cube with its own uvw coordinates, polygon-selection tags,
// texture tags restricted to them, and a look at the mesh an object turns into.
#pragma once

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseSelect.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "tests/support/UvwAccess.h"
#include "tools/hostsim/DocumentBuilding.h"

#include <initializer_list>
#include <utility>

namespace geometrytest {

// The unit cube from (0, 0, 0) to (1, 1, 1): points 0..3 at z = 0 and 4..7 at z = 1, each square counter-
// clockwise from its corner at the origin; its six quads face outwards. Every quad's uvw coordinates run
// (0, 0), (1, 0), (1, 1), (0, 1) over its corners a to d.
inline PolygonObject* makeCube(const char* name = "Cube") {
  PolygonObject* cube = PolygonObject::Alloc(8, 6);
  cube->SetName(name);
  const Vector points[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) cube->GetPoints()[i] = points[i];
  const CPolygon quads[6] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  for (int i = 0; i < 6; ++i) cube->GetPolygons()[i] = quads[i];
  UVWTag* uvw = UVWTag::Alloc(6);
  for (LONG i = 0; i < 6; ++i) setUvw(uvw, i, UVWStruct{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  appendTag(cube, uvw);
  return cube;
}

// A polygon-selection tag of the given polygons, appended to the object's tags.
inline SelectionTag* addSelection(BaseObject* object, const char* name, std::initializer_list<LONG> polygons) {
  SelectionTag* tag = SelectionTag::Alloc(Tpolygonselection);
  tag->SetName(name);
  for (LONG i : polygons) tag->GetBaseSelect()->Select(i);
  appendTag(object, tag);
  return tag;
}

// A texture tag (UVW projection unless said otherwise) linking the material, restricted to the named
// selection when one is given, appended to the object's tags.
inline TextureTag* addTextureTag(BaseObject* object, BaseMaterial* material, const char* restriction = nullptr,
                                 Real offsetX = 0.0f, Real offsetY = 0.0f, Real lengthX = 1.0f, Real lengthY = 1.0f) {
  TextureTag* tag = TextureTag::Alloc();
  tag->SetMaterial(material);
  BaseContainer* settings = tag->GetDataInstance();
  if (restriction) settings->SetString(TEXTURETAG_RESTRICTION, restriction);
  settings->SetReal(TEXTURETAG_OFFSETX, offsetX);
  settings->SetReal(TEXTURETAG_OFFSETY, offsetY);
  settings->SetReal(TEXTURETAG_LENGTHX, lengthX);
  settings->SetReal(TEXTURETAG_LENGTHY, lengthY);
  appendTag(object, tag);
  return tag;
}

// A host standard material of the given name in the document.
inline BaseMaterial* addStandardMaterial(BaseDocument* doc, const char* name) {
  BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
  material->SetName(name);
  doc->InsertMaterial(material);
  return material;
}

}  // namespace geometrytest

namespace geometrytest {

// Cell (i, j) of a grid of side x side quads on (side + 1) x (side + 1) points numbered row by row, where the cells
// of the middle column name, on their left, a copy of that column's points, numbered after the grid's.
inline CPolygon seamedGridQuad(LONG side, LONG i, LONG j) {
  const LONG row = side + 1, a = j * row + i;
  CPolygon quad{a, a + 1, a + row + 1, a + row};
  if (i == side / 2) {
    quad.a = row * row + j;
    quad.d = row * row + j + 1;
  }
  return quad;
}

// A one-quad polygon object (a unit square in the xy plane) of the given name, placed by ml.
inline PolygonObject* makeQuad(const char* name, const Matrix& ml = Matrix()) {
  PolygonObject* quad = PolygonObject::Alloc(4, 1);
  quad->SetName(name);
  const Vector points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) quad->GetPoints()[i] = points[i];
  quad->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  quad->SetMl(ml);
  return quad;
}

}  // namespace geometrytest
