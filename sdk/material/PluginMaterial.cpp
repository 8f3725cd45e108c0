/*
 * Identifies the plug-in's material by layer index and two names, each one level below the kind
 * element.
 */
#include "sdk/material/PluginMaterial.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void PluginMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeLayerElement(stream, depth + 1, "layer", layer);
  writeStringElement(stream, depth + 1, "plugin_name", plugin_name);
  writeStringElement(stream, depth + 1, "material_name", material_name);
}

}  // namespace Zorvan
