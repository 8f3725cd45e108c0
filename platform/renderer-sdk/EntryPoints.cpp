// The three C entry points of the stand-in renderer library. Interfaces are served by name (StandinControl.h).
// Nothing thrown inside may reach the module.
#include <string>
#include <string_view>

#include "HardwareInfoInterface.h"
#include "RendererInterface.h"
#include "StandinControl.h"
#include "StandinRecords.h"
#include "ToneMapperInterface.h"

#define ZORVAN_STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace ZorvanStandin;

// Results of zorvanCreateInstance.
constexpr int32_t CREATE_OK = 0;
constexpr int32_t CREATE_UNKNOWN_INTERFACE = 1;
// Requested through ZORVAN_STANDIN_FAIL, or out of memory.
constexpr int32_t CREATE_FAILED = 3;

std::string_view view(const StringRecord* record) {
  if (!record || !record->data) return {};
  return std::string_view(record->data, record->size);
}

int32_t createInstance(std::string_view name, ObjectHead** object) {
  if (failureRequested("createInstance") || failureRequested("createInstance:" + std::string(name)))
    return CREATE_FAILED;
  if (name == "HardwareInfoDLLAPI")
    *object = createHardwareInfo();
  else if (name == "ZorvanInterface")
    *object = createRenderer();
  else if (name == "ToneMapperDLLAPI")
    *object = createToneMapper();
  else
    return CREATE_UNKNOWN_INTERFACE;
  // A failure reported with the object handed out all the same; the module must not use it.
  if (failureRequested("createFailedWithObject:" + std::string(name))) return CREATE_FAILED;
  return CREATE_OK;
}

}  // namespace

ZORVAN_STANDIN_EXPORT int32_t zorvanCreateInstance(const StringRecord* interfaceName, ObjectHead** object) {
  const std::string_view name = view(interfaceName);
  int32_t result = CREATE_UNKNOWN_INTERFACE;
  if (object) {
    *object = nullptr;
    try {
      result = createInstance(name, object);
    } catch (...) {
      result = CREATE_FAILED;
    }
  }
  logCall({"zorvanCreateInstance name=", name, " result=", std::to_string(result)});
  return result;
}

#ifndef ZORVAN_STANDIN_WITHOUT_GLOBAL_INIT
ZORVAN_STANDIN_EXPORT int32_t zorvanGlobalLibraryInit(const StringRecord* sdkDirectory) {
  logCall({"zorvanGlobalLibraryInit sdkDirectory=", view(sdkDirectory)});
  return 0;
}
#endif

ZORVAN_STANDIN_EXPORT int32_t zorvanGlobalLibraryShutdown() {
  logCall({"zorvanGlobalLibraryShutdown"});
  return 0;
}
