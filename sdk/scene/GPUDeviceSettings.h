// The GPU device chosen to render on, by name and compute subsystem.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

enum GPUSubsystem : int32_t {
  GPU_SUBSYSTEM_CUDA = 1,
  GPU_SUBSYSTEM_OPENCL = 2,
};

class GPUDeviceSettings : public RefCounted {
 public:
  GPUDeviceSettings() = default;
  GPUDeviceSettings(const String& device_name, int32_t subsystem) : device_name(device_name), subsystem(subsystem) {}
  ~GPUDeviceSettings() override = default;

  virtual Reference<GPUDeviceSettings> clone() const;

  // "selected_gpu_device" with the name and "CUDA", "OpenCL" or an empty subsystem text.
  void writeXML(OStream& stream, unsigned depth) const;

  String device_name;
  int32_t subsystem = 0;
};

}  // namespace Zorvan
