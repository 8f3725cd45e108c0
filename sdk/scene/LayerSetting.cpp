/*
 * Copies a light layer and writes it as an XML element with its children one level deeper.
 */
#include "sdk/scene/LayerSetting.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

// Makes a plain LayerSetting, so a derived class must override this to keep its own type and
// fields.
Reference<LayerSetting> LayerSetting::clone() const {
  return Reference<LayerSetting>(new LayerSetting(name, xyz, gain));
}

void LayerSetting::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "layer_setting");
  writeStringElement(stream, depth + 1, "name", name);
  writeVec3Element(stream, depth + 1, "xyz", xyz);
  writeDoubleElement(stream, depth + 1, "gain", gain);
  writeCloseTag(stream, depth, "layer_setting");
}

}  // namespace Zorvan
