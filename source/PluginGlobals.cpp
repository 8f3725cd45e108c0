#include "source/PluginGlobals.h"

namespace {

Zorvan::Vector<GpuDeviceInfo> emptyDeviceList() {
  Zorvan::Vector<GpuDeviceInfo> devices;
  devices.resize(12);
  return devices;
}

}  // namespace

// Constructed in this order at load and destroyed in the reverse order when the module goes.
Reference<Zorvan::ZorvanContext> gZorvanContext;
ActiveRenderState gActiveRender;
Zorvan::Mutex gActiveRenderMutex;
Zorvan::Vector<GpuDeviceInfo> gGpuDevices = emptyDeviceList();
std::atomic<int> gIsRtEdition{0};
