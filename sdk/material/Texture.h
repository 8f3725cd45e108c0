// One image texture of a material: which file, which uv set, the decoding exponent, the coefficients a, b and c
// the renderer applies to the decoded values, smoothing, and an optional coordinate generator. Held by value in
// the material's texture list; texture parameters name an entry by its position there. A copy shares the
// generator with its source.
#pragma once

#include <cstdint>

#include "sdk/material/TexCoordGenerator.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

// The renderer library sees the texture as a record with one virtual operation and no virtual destructor;
// nothing derives from it, so nothing is ever destroyed through a base pointer.
class Texture final {
 public:
  Texture() = default;

  // "texture" at depth with its fields one level deeper; the path is joined to the scene directory when the
  // options ask for absolute paths.
  virtual void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const;

  String path;
  double a = 0.0;
  double b = 1.0;
  double c = 0.0;
  int32_t uv_set_index = 0;
  double exponent = 2.2;
  Reference<TexCoordGenerator> tex_coord_generator;
  bool smooth = false;
};

}  // namespace Zorvan
