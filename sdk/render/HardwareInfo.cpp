#include "sdk/render/HardwareInfo.h"

namespace Zorvan {

HardwareInfo::HardwareInfo(const Reference<ZorvanContext>& context) {
  // A library that reported failure but handed out an object anyway is not trusted with later calls.
  if (context && context->createInstance(String("HardwareInfoDLLAPI"), hardwareInfo_) != 0) hardwareInfo_.reset();
}

LibraryReference<GpuDeviceList> HardwareInfo::queryGpuDevices() {
  if (!hardwareInfo_) return nullptr;
  GpuDeviceList* list = nullptr;
  getLibrarySlot<QueryGpuDevicesSlot>(hardwareInfo_.get(), SLOT_QUERY_GPU_DEVICES)(&list, hardwareInfo_.get());
  return LibraryReference<GpuDeviceList>::adopt(list);
}

}  // namespace Zorvan
