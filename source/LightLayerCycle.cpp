/*
 * Rebuilds an integer element of a description as a drop-down list: it keeps the element's name,
 * labels the entries from the document's render settings, and corrects the stored value before
 * replacing the element.
 */
#include "source/LightLayerCycle.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/RenderSettingsLookup.h"

namespace {

// The group the light-layer choice lies in.
constexpr LONG kLightLayerGroup = 803;
constexpr LONG kLayerCount = 10;

}  // namespace

bool fillLightLayerCycle(Description* description, BaseContainer* data, LONG id, BaseDocument* document) {
  if (!description || !data || !document) return false;
  BaseContainer* element = description->GetParameterI(DescID(DescLevel(id)));
  if (!element) return true;
  String name = element->GetString(DESC_NAME);
  LONG current = data->GetLong(id, 0);

  const BaseContainer* renderSettings = findRenderSettings(document);
  BaseContainer cycle;
  for (LONG k = 1; k <= kLayerCount; ++k) {
    String text = String("Layer ") + LongToString(k);
    if (renderSettings) {
      // For k = 3 this reads the third name id and fills entry 2, as "Layer 3: Key"; a missing or
      // non-string name gives "Layer 3: Layer 3".
      const GeData* layerName = renderSettings->GetDataPointer(ZORVAN_RS_LIGHT_LAYER_NAME_1 + k - 1);
      text += String(": ") + (layerName && layerName->GetType() == DA_STRING ? layerName->GetString()
                                                                             : String("Layer ") + LongToString(k));
    }
    cycle.SetString(k - 1, text);
  }
  // Entries run from 0 to 9, so a stored 12 becomes 0 and is written back below.
  if (current < 0 || current > kLayerCount - 1) current = 0;

  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_LONG);
  bc.SetString(DESC_NAME, name);
  bc.SetContainer(DESC_CYCLE, cycle);
  data->SetLong(id, current);
  return description->SetParameter(DescID(DescLevel(id, DTYPE_LONG, 0)), bc, DescID(kLightLayerGroup)) != FALSE;
}
