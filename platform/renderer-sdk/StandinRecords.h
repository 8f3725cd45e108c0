// The records the stand-in library shares with the module, written from the library's side: the module hands
// its strings over in place and reads the library's objects in place, so each layout is pinned here on its own,
// independently of the module's classes.
#pragma once

#include <pthread.h>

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

// The module's array of strings (the command-line arguments of a render).
struct StringVectorRecord {
  StringRecord* data;
  uint64_t size;
  uint64_t capacity;
};

// The head of the module's reference-counted objects (virtual table, count, padding).
struct CountedHead {
  const void* virtualTable;
  int32_t refCount;
  int32_t padding;
};

// A float RGB image: width x height x 3 floats, row-major from row 0.
struct ImageRecord {
  CountedHead head;
  float* pixels;
  uint64_t width;
  uint64_t height;
};

// A multi-channel float map; width 0 stands for no alpha in a layered image.
struct ImageMapRecord {
  const void* virtualTable;
  int32_t refCount;
  uint32_t width;
  uint32_t height;
  uint32_t channels;
  float* data;
  uint64_t dataSize;
  uint64_t dataCapacity;
  float gamma;
  uint32_t padding;
};

struct ImageLayerRecord {
  ImageRecord image;
  const void* name;
};

// The layers (an array whose element count sits in the 8 bytes before the first one) and the alpha map.
struct LayeredImageRecord {
  ImageLayerRecord* layers;
  uint64_t numLayers;
  uint64_t capacity;
  ImageMapRecord alpha;
};

// The float accumulation buffer: the module's recursive mutex sits at the start of a 64-byte field.
struct MasterBufferRecord {
  const void* virtualTable;
  double weight;
  union {
    pthread_mutex_t mutex;
    unsigned char mutexField[64];
  };
  LayeredImageRecord layeredImage;
  int32_t imageWidth;
  int32_t imageHeight;
  uint64_t reserved[2];
};

// The module's render buffer, as the library receives it.
struct RenderBufferRecord {
  CountedHead head;
  MasterBufferRecord* masterBuffer;
};

// The 8-bit picture: width x height pixels of bytesPerPixel bytes.
struct ByteBitmapRecord {
  unsigned char* data;
  uint64_t size;
  uint64_t capacity;
  uint64_t width;
  uint64_t height;
  uint64_t bytesPerPixel;
};

// The module's 8-bit buffer: its bitmap and the recursive mutex that guards the pixels.
struct UInt8BufferRecord {
  CountedHead head;
  ByteBitmapRecord* bitmap;
  pthread_mutex_t* mutex;
};

static_assert(std::is_standard_layout_v<StringRecord> && sizeof(StringRecord) == 24);
static_assert(sizeof(StringVectorRecord) == 24 && offsetof(StringVectorRecord, size) == 8);
static_assert(sizeof(ImageRecord) == 40 && offsetof(ImageRecord, pixels) == 16 && offsetof(ImageRecord, width) == 24 &&
              offsetof(ImageRecord, height) == 32);
static_assert(sizeof(ImageMapRecord) == 56 && offsetof(ImageMapRecord, width) == 12 &&
              offsetof(ImageMapRecord, channels) == 20 && offsetof(ImageMapRecord, data) == 24 &&
              offsetof(ImageMapRecord, dataSize) == 32 && offsetof(ImageMapRecord, gamma) == 48);
static_assert(sizeof(ImageLayerRecord) == 48 && offsetof(ImageLayerRecord, name) == 40);
static_assert(sizeof(LayeredImageRecord) == 80 && offsetof(LayeredImageRecord, alpha) == 24);
static_assert(sizeof(MasterBufferRecord) == 184 && offsetof(MasterBufferRecord, weight) == 8 &&
              offsetof(MasterBufferRecord, mutex) == 16 && offsetof(MasterBufferRecord, layeredImage) == 80 &&
              offsetof(MasterBufferRecord, imageWidth) == 160 && offsetof(MasterBufferRecord, imageHeight) == 164);
static_assert(sizeof(RenderBufferRecord) == 24 && offsetof(RenderBufferRecord, masterBuffer) == 16);
static_assert(sizeof(ByteBitmapRecord) == 48 && offsetof(ByteBitmapRecord, width) == 24 &&
              offsetof(ByteBitmapRecord, bytesPerPixel) == 40);
static_assert(sizeof(UInt8BufferRecord) == 32 && offsetof(UInt8BufferRecord, bitmap) == 16 &&
              offsetof(UInt8BufferRecord, mutex) == 24);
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
