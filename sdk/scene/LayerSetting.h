// One light layer of the render: its name, colour weight and gain. Its index is its position in the render
// settings' layer list.
#pragma once

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class LayerSetting : public RefCounted {
 public:
  LayerSetting() = default;
  LayerSetting(const String& name, const Vec3d& xyz, double gain) : name(name), xyz(xyz), gain(gain) {}
  ~LayerSetting() override = default;

  virtual Reference<LayerSetting> clone() const;

  // "layer_setting" with "name", "xyz" and "gain".
  void writeXML(OStream& stream, unsigned depth) const;

  String name;
  Vec3d xyz;
  double gain = 0.0;
};

}  // namespace Zorvan
