/*
 * Carries the render parameters from the host's container to the renderer's settings node. One
 * mode choice is first unfolded into separate switches, which are then written as individual
 * settings beside the plain copies of the other parameters. Along the way the clay and GPU choices
 * are stored in the export context, so this has to run before anything that reads them there.
 */
#include "source/export/RenderSettingsExport.h"

#include "c4d.h"
#include "source/PluginGlobals.h"
#include "source/export/ExportContext.h"
#include "source/export/RenderSettingsIds.h"

namespace {

// All switches off means plain path tracing, so a mode only has to turn on what it adds.
struct RenderModeSwitches {
  bool metropolis = false;
  bool bidirectional = false;
  bool shadowPass = false;
  bool depthPass = false;
  bool materialIdTracer = false;
};

// Unknown modes render as plain path tracing.
RenderModeSwitches renderModeSwitches(LONG mode) {
  RenderModeSwitches s;
  switch (mode) {
    case ZORVAN_RS_RENDER_MODE_BIDIRECTIONAL:
      s.bidirectional = true;
      break;
    case ZORVAN_RS_RENDER_MODE_MLT_PATH_TRACING:
      s.metropolis = true;
      break;
    // The two techniques are independent switches: this mode sets both, while each of the two
    // modes above sets one.
    case ZORVAN_RS_RENDER_MODE_MLT_BIDIRECTIONAL:
      s.metropolis = true;
      s.bidirectional = true;
      break;
    case ZORVAN_RS_RENDER_MODE_MATERIAL_ID:
      s.materialIdTracer = true;
      break;
    case ZORVAN_RS_RENDER_MODE_SHADOW_PASS:
      s.shadowPass = true;
      break;
    case ZORVAN_RS_RENDER_MODE_DEPTH_PASS:
      s.depthPass = true;
      break;
    default:
      break;
  }
  return s;
}

}  // namespace

bool fillRenderSettings(ExportContext& context, const Reference<Zorvan::SceneNodeRenderSettings>& node) {
  Zorvan::SceneNodeRenderSettings& rs = *node;
  const BaseContainer* bc = context.renderSettings;
  // Returns before the context is touched, so its clay and GPU values stay as they were.
  if (!bc) {
    rs.setBool("metropolis", false);
    rs.setBool("bidirectional", true);
    return false;
  }

  context.clayRender = bc->GetBool(ZORVAN_RS_CLAY_RENDER, FALSE);
  context.clayColour = bc->GetVector(ZORVAN_RS_CLAY_COLOUR, Vector(0.0f, 0.0f, 0.0f));

  const RenderModeSwitches mode = renderModeSwitches(bc->GetLong(ZORVAN_RS_RENDER_MODE, 0));

  const Bool gpu = bc->GetBool(ZORVAN_RS_GPU, FALSE);
  rs.setBool("gpu", gpu != 0);
  context.gpu = gpu;

  // The device index travels through the boolean accessor, which carries the integer unchanged.
  const LONG device = bc->GetBool(ZORVAN_RS_GPU_DEVICE, 0);
  // An index outside the device list leaves the node's selected device alone. With two devices, 0
  // and 1 select one, while 2 and -1 select none. The sign is tested before the cast, because a
  // negative index would turn into a huge unsigned number.
  if (device >= 0 && std::uint64_t(device) < gGpuDevices.size()) {
    const GpuDeviceInfo& info = gGpuDevices[std::uint64_t(device)];
    rs.setSelectedGPUDevice(Reference<Zorvan::GPUDeviceSettings>(new Zorvan::GPUDeviceSettings(info.name, info.kind)));
  }

  rs.setBool("render_foreground_alpha", bc->GetBool(ZORVAN_RS_RENDER_FOREGROUND_ALPHA, FALSE) != 0);
  // The mode switches are written even when false, so a value the node held before cannot survive
  // a change of mode.
  rs.setBool("depth_pass", mode.depthPass);
  rs.setBool("shadow_pass", mode.shadowPass);
  rs.setBool("material_id_tracer", mode.materialIdTracer);
  rs.setBool("metropolis", mode.metropolis);
  rs.setDouble("large_mutation_prob", double(bc->GetReal(ZORVAN_RS_LARGE_MUTATION_PROB, 0.0f)));
  rs.setDouble("max_change", double(bc->GetReal(ZORVAN_RS_MAX_CHANGE, 0.0f)));
  rs.setInt("max_num_consec_rejections", bc->GetLong(ZORVAN_RS_MAX_NUM_CONSEC_REJECTIONS, 0));
  rs.setInt("max_depth", bc->GetLong(ZORVAN_RS_MAX_DEPTH, 0));
  rs.setInt("bih_tri_threshold", bc->GetLong(ZORVAN_RS_BIH_TRI_THRESHOLD, 0));
  rs.setDouble("halt_time", double(bc->GetReal(ZORVAN_RS_HALT_TIME, 0.0f)));
  rs.setDouble("halt_samples_per_pixel", double(bc->GetReal(ZORVAN_RS_HALT_SPP, 0.0f)));
  rs.setBool("bidirectional", mode.bidirectional);
  rs.setBool("logging", bc->GetBool(ZORVAN_RS_LOGGING, FALSE) != 0);
  rs.setDouble("display_period", double(bc->GetReal(ZORVAN_RS_DISPLAY_PERIOD, 0.0f)));
  rs.setDouble("image_save_period", double(bc->GetReal(ZORVAN_RS_IMAGE_SAVE_PERIOD, 0.0f)));
  rs.setBool("save_untonemapped_exr", bc->GetBool(ZORVAN_RS_SAVE_UNTONEMAPPED_EXR, FALSE) != 0);
  rs.setBool("save_tonemapped_exr", bc->GetBool(ZORVAN_RS_SAVE_TONEMAPPED_EXR, FALSE) != 0);
  rs.setBool("save_zvi", bc->GetBool(ZORVAN_RS_SAVE_ZVI, FALSE) != 0);
  rs.setBool("save_png", bc->GetBool(ZORVAN_RS_SAVE_PNG, FALSE) != 0);
  rs.setBool("glass_acceleration", bc->GetBool(ZORVAN_RS_GLASS_ACCELERATION, FALSE) != 0);
  rs.setBool("verbose", bc->GetBool(ZORVAN_RS_VERBOSE, FALSE) != 0);
  // Unlike the other flags, which accept any nonzero value, this one counts as on only when it is
  // exactly 1.
  const bool autoThreads = bc->GetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, FALSE) == 1;
  rs.setBool("auto_choose_num_threads", autoThreads);
  // With automatic choice on, the stored thread count is not passed on and the node keeps its own.
  if (!autoThreads) rs.setInt("num_threads", bc->GetLong(ZORVAN_RS_NUM_THREADS, 0));
  rs.setBool("cache_trees", bc->GetBool(ZORVAN_RS_CACHE_TREES, FALSE) != 0);
  // Fixed to off: no parameter is read for it.
  rs.setBool("polarisation", false);
  rs.setBool("wait_for_slave_frames_on_stop", bc->GetBool(ZORVAN_RS_WAIT_FOR_SLAVE_FRAMES_ON_STOP, FALSE) != 0);
  // The one flag here that defaults to on, so settings that lack the parameter still render with
  // vignetting.
  rs.setBool("vignetting", bc->GetBool(ZORVAN_RS_VIGNETTING, TRUE) != 0);
  return true;
}
