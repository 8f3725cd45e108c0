// The library's hardware interface "HardwareInfoDLLAPI": lists the machine's GPU devices. The plug-in start
// uses it once; it keeps no hold on the context, so it and every list it returned must be released while the
// context (and so the loaded library) still exists.
#pragma once

#include <cstddef>

#include "sdk/render/GpuDeviceInfo.h"
#include "sdk/render/LibraryObject.h"
#include "sdk/render/ZorvanContext.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class HardwareInfo : public RefCounted {
 public:
  // Slot 2 returns the device list by value: the result record's address comes first, then the object.
  static constexpr size_t SLOT_QUERY_GPU_DEVICES = 2;
  using QueryGpuDevicesSlot = void (*)(GpuDeviceList** result, LibraryObject* object);

  // Creates the library object; a failure leaves the query without one (see queryGpuDevices).
  explicit HardwareInfo(const Reference<ZorvanContext>& context);
  HardwareInfo(const HardwareInfo&) = delete;
  HardwareInfo& operator=(const HardwareInfo&) = delete;
  ~HardwareInfo() override = default;

  // The library's device list, in its order; empty (a null hold) when the library object could not be
  // created or the library returned no list.
  LibraryReference<GpuDeviceList> queryGpuDevices();

 private:
  LibraryReference<LibraryObject> hardwareInfo_;
};

}  // namespace Zorvan
