// The host's generation of uvw coordinates from a texture tag's projection.
#pragma once

#include "platform/host/Matrix.h"

class BaseDraw;
class BaseObject;
class TextureTag;
class UVWTag;

// A new UVW tag (in no list; the caller frees it) with the coordinates the texture tag's projection gives
// every polygon of the object; null without an object or tag, or for a projection that is not generated.
// opmg is the object's global matrix, tagopmg that of the object carrying the tag; the view is not used.
// The polygons given coordinates are counted in HostState::generatedUvwPolygons.
//
// A corner's texture-space position t is its point taken through opmg, then back through tagopmg and the
// tag's projection matrix, so that the projection's unit cube [-1, 1] spans the texture. w is always 0.
// - UVW mapping: a copy of the object's own UVW tag (null when it has none).
// - Flat: u = (t.x + 1) / 2, v = (1 - t.y) / 2.
// - Cubic: per polygon, the axis along which its texture-space face normal is longest (x before y before
//   z on ties) picks the plane: x uses (z, y), y uses (x, z), z uses (x, y) as (a, b); u = (a + 1) / 2,
//   v = (1 - b) / 2.
// - Spherical: u = atan2(t.z, t.x) / 2 pi in [0, 1) (0 towards +X, 0.25 towards +Z), v = 1/2 - asin(t.y /
//   |t|) / pi (0 at the top, 1 at the bottom); the centre itself maps to (0, 0.5).
UVWTag* GenerateUVW(BaseObject* op, const Matrix& opmg, TextureTag* tag, const Matrix& tagopmg, BaseDraw* bd);
