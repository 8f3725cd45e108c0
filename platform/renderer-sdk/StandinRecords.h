// The records the stand-in library shares with the module, written from the library's side: the module hands
// its strings over in place and reads the library's objects in place, so each layout is pinned here on its own,
// independently of the module's classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace ZorvanStandin {

// The module's byte string: malloc'ed bytes, no terminating zero. Texts the library writes for the module must
// come from malloc too, because the module frees them.
struct StringRecord {
  char* data;
  uint64_t size;
  uint64_t capacity;
};

using Slot = void (*)();
struct ObjectHead;
using ReleaseFunction = void (*)(ObjectHead* object);

// The head of every object the library hands out: its interface table (slot n at offset 8n, the object passed
// first), the count the module changes, and the function the module calls when its count reaches zero.
struct ObjectHead {
  const Slot* interfaceTable;
  int32_t refCount;
  int32_t padding;
  ReleaseFunction release;
};

// One GPU device as the module reads it.
struct DeviceRecord {
  StringRecord name;
  int32_t kind;
  int32_t padding;
};

// The answer to the device query: a counted object with its records laid out as the module's own array.
struct DeviceListObject {
  ObjectHead head;
  DeviceRecord* devices;
  uint64_t count;
  uint64_t capacity;
};

static_assert(std::is_standard_layout_v<StringRecord> && sizeof(StringRecord) == 24);
static_assert(offsetof(StringRecord, data) == 0 && offsetof(StringRecord, size) == 8 &&
              offsetof(StringRecord, capacity) == 16);
static_assert(std::is_standard_layout_v<ObjectHead> && sizeof(ObjectHead) == 24 && sizeof(Slot) == 8);
static_assert(offsetof(ObjectHead, interfaceTable) == 0 && offsetof(ObjectHead, refCount) == 8 &&
              offsetof(ObjectHead, release) == 16);
static_assert(std::is_standard_layout_v<DeviceRecord> && sizeof(DeviceRecord) == 32);
static_assert(offsetof(DeviceRecord, name) == 0 && offsetof(DeviceRecord, kind) == 24);
static_assert(std::is_standard_layout_v<DeviceListObject> && sizeof(DeviceListObject) == 48);
static_assert(offsetof(DeviceListObject, head) == 0 && offsetof(DeviceListObject, devices) == 24 &&
              offsetof(DeviceListObject, count) == 32 && offsetof(DeviceListObject, capacity) == 40);

}  // namespace ZorvanStandin
