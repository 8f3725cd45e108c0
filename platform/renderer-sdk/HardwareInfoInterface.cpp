#include "HardwareInfoInterface.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "StandinControl.h"

namespace ZorvanStandin {

namespace {

// Device names go to the module as its own string records, so they are malloc'ed and exactly as long as the
// name.
StringRecord copyToStringRecord(const std::string& text) {
  StringRecord record{nullptr, 0, 0};
  if (text.empty()) return record;
  record.data = static_cast<char*>(std::malloc(text.size()));
  if (!record.data) throw std::bad_alloc();
  std::memcpy(record.data, text.data(), text.size());
  record.size = record.capacity = text.size();
  return record;
}

void releaseDeviceList(ObjectHead* object) {
  auto* list = reinterpret_cast<DeviceListObject*>(object);
  logCall({"GpuDeviceList.release devices=", std::to_string(list->count)});
  for (uint64_t i = 0; i < list->count; ++i) std::free(list->devices[i].name.data);
  delete[] list->devices;
  delete list;
}

// The list carries no slots of its own; the module only reads its records and releases it.
const Slot deviceListTable[] = {nullptr, nullptr};

void unexpectedSlot0(ObjectHead*) { logCall({"HardwareInfoDLLAPI.slot0 unexpected"}); }
void unexpectedSlot1(ObjectHead*) { logCall({"HardwareInfoDLLAPI.slot1 unexpected"}); }

DeviceListObject* buildDeviceList(const std::vector<ConfiguredDevice>& devices) {
  auto* list = new DeviceListObject{{deviceListTable, 1, 0, releaseDeviceList}, nullptr, 0, 0};
  try {
    if (!devices.empty()) {
      list->devices = new DeviceRecord[devices.size()];
      list->capacity = devices.size();
      for (const ConfiguredDevice& device : devices) {
        list->devices[list->count] = DeviceRecord{copyToStringRecord(device.name), device.kind, 0};
        ++list->count;
      }
    }
  } catch (...) {
    for (uint64_t i = 0; i < list->count; ++i) std::free(list->devices[i].name.data);
    delete[] list->devices;
    delete list;
    throw;
  }
  return list;
}

// Slot 2, the returned-by-value convention: the result record first, then the object. The list goes out with
// the one hold it carries. Nothing may propagate into the module, so any failure leaves the record null.
void queryGpuDevices(DeviceListObject** result, ObjectHead*) {
  *result = nullptr;
  if (failureRequested("queryGpuDevices")) {
    logCall({"HardwareInfoDLLAPI.queryGpuDevices failed"});
    return;
  }
  try {
    DeviceListObject* list = buildDeviceList(configuredDevices());
    logCall({"HardwareInfoDLLAPI.queryGpuDevices devices=", std::to_string(list->count)});
    *result = list;
  } catch (...) {
  }
}

void releaseHardwareInfo(ObjectHead* object) {
  logCall({"HardwareInfoDLLAPI.release"});
  delete object;
}

const Slot hardwareInfoTable[] = {
    reinterpret_cast<Slot>(unexpectedSlot0),
    reinterpret_cast<Slot>(unexpectedSlot1),
    reinterpret_cast<Slot>(queryGpuDevices),
};

}  // namespace

ObjectHead* createHardwareInfo() { return new ObjectHead{hardwareInfoTable, 0, 0, releaseHardwareInfo}; }

}  // namespace ZorvanStandin
