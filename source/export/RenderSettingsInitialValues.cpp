/*
 * Builds the container of starting values for a new render-settings video post, using the same
 * parameter ids that fillRenderSettings reads.
 */
#include "source/export/RenderSettingsInitialValues.h"

#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"

#include <string>

BaseContainer renderSettingsInitialValues(LONG cpuCount) {
  BaseContainer bc;
  // The export's own fallbacks differ from these values: a missing maximum depth is read there as
  // 0, not 10000. Dropping a line here therefore changes what is exported.
  bc.SetLong(ZORVAN_RS_MAX_DEPTH, 10000);
  bc.SetLong(ZORVAN_RS_MAX_NUM_CONSEC_REJECTIONS, 1000);
  bc.SetReal(ZORVAN_RS_HALT_TIME, -1.0f);
  bc.SetBool(ZORVAN_RS_SAVE_ZVI, TRUE);
  bc.SetLong(ZORVAN_RS_RENDER_MODE, ZORVAN_RS_RENDER_MODE_BIDIRECTIONAL);
  bc.SetReal(ZORVAN_RS_LARGE_MUTATION_PROB, 0.4f);
  bc.SetReal(ZORVAN_RS_MAX_CHANGE, 0.01f);
  bc.SetBool(ZORVAN_RS_LOGGING, TRUE);
  bc.SetReal(ZORVAN_RS_DISPLAY_PERIOD, 60.0f);
  bc.SetReal(ZORVAN_RS_IMAGE_SAVE_PERIOD, 300.0f);
  bc.SetBool(ZORVAN_RS_SAVE_UNTONEMAPPED_EXR, FALSE);
  bc.SetBool(ZORVAN_RS_SAVE_TONEMAPPED_EXR, FALSE);
  // Reaches the renderer only once the automatic choice, turned on below, is switched off.
  bc.SetLong(ZORVAN_RS_NUM_THREADS, cpuCount);
  bc.SetBool(ZORVAN_RS_CACHE_TREES, TRUE);
  bc.SetLong(ZORVAN_RS_BIH_TRI_THRESHOLD, 800);
  bc.SetReal(ZORVAN_RS_HALT_SPP, -1.0f);
  bc.SetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, TRUE);
  bc.SetBool(ZORVAN_RS_CLAY_RENDER, FALSE);
  bc.SetBool(ZORVAN_RS_RENDER_FOREGROUND_ALPHA, FALSE);
  // Relies on the ten name ids being consecutive: k = 0 stores "Layer 1" at the first id and k = 9
  // stores "Layer 10" nine ids later.
  for (LONG k = 0; k < 10; ++k)
    bc.SetString(ZORVAN_RS_LIGHT_LAYER_NAME_1 + k, String(("Layer " + std::to_string(k + 1)).c_str()));
  bc.SetVector(ZORVAN_RS_CLAY_COLOUR, Vector(0.71f, 0.62f, 0.53f));
  bc.SetBool(ZORVAN_RS_WAIT_FOR_SLAVE_FRAMES_ON_STOP, FALSE);
  bc.SetBool(ZORVAN_RS_GLASS_ACCELERATION, FALSE);
  bc.SetBool(ZORVAN_RS_VERBOSE, FALSE);
  bc.SetBool(ZORVAN_RS_VIGNETTING, TRUE);
  bc.SetBool(ZORVAN_RS_NO_VERTEX_MERGE, TRUE);
  bc.SetBool(ZORVAN_RS_GPU, FALSE);
  // A negative index makes the export select no device.
  bc.SetBool(ZORVAN_RS_GPU_DEVICE, -1);
  bc.SetBool(ZORVAN_RS_SAVE_PNG, TRUE);
  return bc;
}
