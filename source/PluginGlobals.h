// The module's process-wide objects, alive from load until the process (or the module) goes: the renderer
// SDK context, the active in-host render and its mutex, the machine's GPU devices and the RT-edition flag.
// Start and end write the context, the devices and the flag on the main thread; afterwards they are only read.
#pragma once

#include "sdk/render/GpuDeviceInfo.h"
#include "sdk/render/ZorvanContext.h"
#include "source/ActiveRenderState.h"
#include "utils/refcounting/Reference.h"
#include "utils/threads/ZorvanMutex.h"
#include "utils/containers/ZorvanVector.h"

#include <atomic>

// Null until the plug-in starts; a fresh context on every start; null again after the end.
extern Reference<Zorvan::ZorvanContext> gZorvanContext;
// Every access holds gActiveRenderMutex (the plug-in's end excepted).
extern ActiveRenderState gActiveRender;
extern Zorvan::Mutex gActiveRenderMutex;
// 12 empty records at load; the library's devices after a start with a valid context.
extern Zorvan::Vector<GpuDeviceInfo> gGpuDevices;
// 1 when the SDK folder holds no "zorvan_sdk.so", only the RT edition of the library.
extern std::atomic<int> gIsRtEdition;
