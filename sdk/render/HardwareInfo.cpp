#include "sdk/render/HardwareInfo.h"

namespace Zorvan {

HardwareInfo::HardwareInfo(const Reference<ZorvanContext>& context) {
  // The result is not examined: a failed creation simply leaves no object behind.
  if (context) context->createInstance(String("HardwareInfoDLLAPI"), hardwareInfo_);
}

LibraryReference<GpuDeviceList> HardwareInfo::queryGpuDevices() {
  if (!hardwareInfo_) return nullptr;
  GpuDeviceList* list = nullptr;
  getLibrarySlot<QueryGpuDevicesSlot>(hardwareInfo_.get(), SLOT_QUERY_GPU_DEVICES)(&list, hardwareInfo_.get());
  return LibraryReference<GpuDeviceList>::adopt(list);
}

}  // namespace Zorvan
