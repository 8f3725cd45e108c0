/*
 * Copies the chosen GPU device and writes it as an XML element, turning the subsystem code into
 * its name.
 */
#include "sdk/scene/GPUDeviceSettings.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

Reference<GPUDeviceSettings> GPUDeviceSettings::clone() const {
  return Reference<GPUDeviceSettings>(new GPUDeviceSettings(device_name, subsystem));
}

void GPUDeviceSettings::writeXML(OStream& stream, unsigned depth) const {
  // The default subsystem 0 fails both tests and ends at the empty text; the device name is
  // written all the same.
  const char* subsystemName = subsystem == GPU_SUBSYSTEM_CUDA     ? "CUDA"
                              : subsystem == GPU_SUBSYSTEM_OPENCL ? "OpenCL"
                                                                  : "";
  writeOpenTag(stream, depth, "selected_gpu_device");
  writeStringElement(stream, depth + 1, "device_name", device_name);
  writeStringElement(stream, depth + 1, "subsystem", String(subsystemName));
  writeCloseTag(stream, depth, "selected_gpu_device");
}

}  // namespace Zorvan
