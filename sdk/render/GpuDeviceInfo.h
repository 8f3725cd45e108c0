// One GPU device as the library reports it and as the module keeps it: name and compute kind. The library's
// device list hands these records over in place, so their layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "sdk/render/LibraryObject.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

struct GpuDeviceInfo {
  // Device kinds; the library may report others, which are treated as OpenCL.
  static constexpr int32_t KIND_CUDA = 1;
  static constexpr int32_t KIND_OPENCL = 2;

  Zorvan::String name;
  int32_t kind = 0;
  // 4 bytes of padding follow the kind.

  bool operator==(const GpuDeviceInfo& other) const { return name == other.name && kind == other.kind; }
};

static_assert(std::is_standard_layout_v<GpuDeviceInfo>);
static_assert(sizeof(GpuDeviceInfo) == 32 && alignof(GpuDeviceInfo) == 8);
static_assert(offsetof(GpuDeviceInfo, name) == 0);
static_assert(offsetof(GpuDeviceInfo, kind) == 24);

// The library's answer to the device query: its object head, then its device records as a Zorvan::Vector record
// (first record, count, capacity). The library owns and frees all of it, so the module only reads it and lets
// go through LibraryReference; it never creates, copies or destroys one itself.
struct GpuDeviceList {
  GpuDeviceList() = delete;
  ~GpuDeviceList() = delete;

  LibraryObject head;
  Zorvan::Vector<GpuDeviceInfo> devices;
};

static_assert(std::is_standard_layout_v<Zorvan::Vector<GpuDeviceInfo>>);
static_assert(sizeof(Zorvan::Vector<GpuDeviceInfo>) == 24);
static_assert(std::is_standard_layout_v<GpuDeviceList>);
static_assert(sizeof(GpuDeviceList) == 48 && alignof(GpuDeviceList) == 8);
static_assert(offsetof(GpuDeviceList, head) == 0);
static_assert(offsetof(GpuDeviceList, devices) == 24);
