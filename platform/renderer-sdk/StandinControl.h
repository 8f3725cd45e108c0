// What a test controls in the stand-in renderer library, all through the environment, read at the moment of
// each call so a test may change it between calls:
//
//   ZORVAN_STANDIN_GPU_DEVICES  the devices the hardware query reports, in order: entries "<kind>:<name>"
//                               separated by ';' or a line end, kind a signed decimal (1 CUDA, 2 OpenCL, any
//                               other value passes through), name everything after the first ':' (may be empty,
//                               may hold spaces and ':'). Empty: no devices. Unset: the two default devices
//                               "1:Standin CUDA Device;2:Standin OpenCL Device". A malformed entry is skipped
//                               and noted in the call log.
//   ZORVAN_STANDIN_FAIL         comma-separated failures to produce: "createInstance" (zorvanCreateInstance
//                               answers 3 and hands out nothing), "queryGpuDevices" (the device query leaves
//                               its result record null).
//   ZORVAN_STANDIN_LOG          a file to which every call the library receives is appended, one line each:
//                                 zorvanGlobalLibraryInit sdkDirectory=<directory>
//                                 zorvanCreateInstance name=<interface name> result=<code>
//                                 HardwareInfoDLLAPI.queryGpuDevices devices=<count>
//                                 HardwareInfoDLLAPI.queryGpuDevices failed
//                                 HardwareInfoDLLAPI.slot<n> unexpected
//                                 HardwareInfoDLLAPI.release
//                                 GpuDeviceList.release devices=<count>
//                                 zorvanGlobalLibraryShutdown
//                                 ignored device entry '<entry>'
//                               Unset: nothing is logged.
//
// zorvanCreateInstance answers 0 for "HardwareInfoDLLAPI", 2 (not served yet) for "ZorvanInterface" and
// "ToneMapperDLLAPI", 1 for any other name and 3 when it fails; on every failure it hands out nothing. Objects
// it creates start with count 0 (the module's hold makes it 1); the device list comes with count 1, the hold
// the query hands over.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ZorvanStandin {

struct ConfiguredDevice {
  std::string name;
  int32_t kind;
};

std::vector<ConfiguredDevice> configuredDevices();
bool failureRequested(std::string_view failure);
// Appends the pieces as one line. Never throws: logging happens inside calls that must not fail because of it.
void logCall(std::initializer_list<std::string_view> pieces) noexcept;

}  // namespace ZorvanStandin
