/*
 * Reads the scene's settings from the host and turns its unit into metres. The lookup may give
 * null, which the unit function takes as the sign to ask the host's preferences instead.
 */
#include "source/RenderSettingsLookup.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"

BaseContainer* findRenderSettings(BaseDocument* document) {
  RenderData* renderData = document ? document->GetActiveRenderData() : nullptr;
  if (!renderData) return nullptr;
  for (PluginVideoPost* vp = renderData->GetFirstVideoPost(); vp; vp = vp->GetNext()) {
    if (vp->GetType() == ID_ZORVAN_RENDER_SETTINGS && !(vp->GetAllBits() & BIT_VIDEOPOST_DISABLED))
      return vp->GetDataInstance();
  }
  return nullptr;
}

Real getUnitScale(const BaseContainer* renderSettings) {
  if (renderSettings) {
    // A container without this entry counts as centimetres, while a value not listed here falls to
    // the default of one metre.
    switch (renderSettings->GetLong(ZORVAN_RS_SCENE_UNIT, ZORVAN_RS_SCENE_UNIT_CM)) {
      case ZORVAN_RS_SCENE_UNIT_KM:
        return 1000.0f;
      case ZORVAN_RS_SCENE_UNIT_CM:
        return 0.01f;
      case ZORVAN_RS_SCENE_UNIT_MM:
        return 0.001f;
      case ZORVAN_RS_SCENE_UNIT_CUSTOM:
        return renderSettings->GetReal(ZORVAN_RS_CUSTOM_UNIT_SCALE);
      default:
        return 1.0f;
    }
  }
  // Reached just for null settings, as each case above returns.
  switch (GetWorldContainer().GetLong(HOST_PREF_UNIT, 0)) {
    case 1:
      return 1000.0f;
    case 3:
      return 0.01f;
    case 4:
      return 0.001f;
    default:
      return 1.0f;
  }
}
