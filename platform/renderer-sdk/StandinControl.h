// What a test controls in the stand-in renderer library, all through the environment, read at the moment of
// each call so a test may change it between calls:
//
//   ZORVAN_STANDIN_GPU_DEVICES  the devices the hardware query reports, in order: entries "<kind>:<name>"
//                               separated by ';' or a line end, kind a signed decimal (1 CUDA, 2 OpenCL, any
//                               other value passes through), name everything after the first ':' (may be empty,
//                               may hold spaces and ':'). Empty: no devices. Unset: the two default devices
//                               "1:Standin CUDA Device;2:Standin OpenCL Device". A malformed entry is skipped
//                               and noted in the call log.
//   ZORVAN_STANDIN_FAIL         comma-separated failures to produce:
//                                 createInstance         zorvanCreateInstance answers 3 for every interface
//                                 createInstance:<name>  the same for that interface only
//                                 createFailedWithObject:<name>  zorvanCreateInstance hands out the object of that
//                                                        interface and answers 3 all the same
//                                 queryGpuDevices        the device query leaves its result record null
//                                 instanceInit           "ZorvanInterface" slot 2 answers 4
//                                 initialise             "ZorvanInterface" slot 8 answers 7 and queues an error
//                                 toneMapperInit         "ToneMapperDLLAPI" slot 2 writes an error text
//                                 toneMapperUpdate       "ToneMapperDLLAPI" slot 3 writes an error text
//                                 tonemapNeverDone       tonemapping passes never finish
//   ZORVAN_STANDIN_RENDER_ERROR_AFTER  a pass count n > 0: after pass n the renderer queues the error message
//                               "Render error after n passes." and renders no more.
//   ZORVAN_STANDIN_PICTURE      "scene": the renderer draws a preview of the scene it is handed (and of each scene
//                               handed to it later) instead of the formula picture (StandinPicture.h); read when
//                               the renderer is initialised. Otherwise the formula picture.
//   ZORVAN_STANDIN_THREADS      "1": the renderer and the tone mapper work on threads of their own (read when
//                               rendering and each tonemapping pass start); otherwise on the caller's thread.
//   ZORVAN_STANDIN_TONEMAP_POLLS  a count n > 0: each tonemapping pass runs on a thread of its own and answers
//                               "not done" to the first n questions after its start, whatever its thread does;
//                               the next question waits for the thread and answers "done". Read when each pass
//                               starts. The answers come in the same order on every run.
//   ZORVAN_STANDIN_LOG          a file to which every call the library receives is appended, one line each:
//                                 zorvanGlobalLibraryInit sdkDirectory=<directory>
//                                 zorvanCreateInstance name=<interface name> result=<code>
//                                 HardwareInfoDLLAPI.queryGpuDevices devices=<count>
//                                 HardwareInfoDLLAPI.queryGpuDevices failed
//                                 HardwareInfoDLLAPI.slot<n> unexpected
//                                 HardwareInfoDLLAPI.release
//                                 GpuDeviceList.release devices=<count>
//                                 ZorvanInterface.initialiseInstance sdkDirectory=<d> applicationDataDirectory=<d>
//                                   result=<code>
//                                 ZorvanInterface.initialise arguments=[<arguments, space-separated>]
//                                   masterBuffer=<w>x<h> layers=<n> alpha=<0|1> result=<code> (the buffer part
//                                   only on success)
//                                 ZorvanInterface.startRendering / pauseRendering / resumeRendering /
//                                   stopRendering
//                                 ZorvanInterface.getSamplesPerPixel spp=<n>
//                                 ZorvanInterface.getRenderTime seconds=<n>
//                                 ZorvanInterface.updateScene root=<set|null>
//                                 ZorvanInterface.beginMessages / nextMessage / endMessages
//                                 ZorvanInterface.noMessageLeft answer=<0|1>
//                                 ZorvanInterface.slot<n> (slots 7, 9, 14, 15, 18 to 21, 26 and 29, which answer n)
//                                 ZorvanInterface.slot17 flag=<0|1> (answers 17)
//                                 ZorvanInterface.slot<n> unexpected
//                                 ZorvanInterface.release
//                                 Message.release kind=<kind>
//                                 ToneMapperDLLAPI.initialise error=<text>
//                                 ToneMapperDLLAPI.update error=<text>
//                                 ToneMapperDLLAPI.startTonemapping
//                                 ToneMapperDLLAPI.isTonemappingDone answer=<0|1>
//                                 ToneMapperDLLAPI.slot<n> unexpected
//                                 ToneMapperDLLAPI.release
//                                 zorvanGlobalLibraryShutdown
//                                 ignored device entry '<entry>'
//                               Unset: nothing is logged.
//
// zorvanCreateInstance answers 0 for "ZorvanInterface", "ToneMapperDLLAPI" and "HardwareInfoDLLAPI", 1 for any
// other name and 3 when it fails; on every failure but createFailedWithObject it hands out nothing. Objects it
// creates start with count 0 (the module's hold makes it 1); the device list comes with count 1, the hold the
// query hands over; messages start with count 0.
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
bool threadedMode();
bool pictureMode();
// ZORVAN_STANDIN_RENDER_ERROR_AFTER, 0 when unset or not a positive count.
uint64_t renderErrorAfterPasses();
// ZORVAN_STANDIN_TONEMAP_POLLS, 0 when unset or not a positive count.
uint64_t tonemapPollsBeforeDone();
// Appends the pieces as one line. Never throws: logging happens inside calls that must not fail because of it.
void logCall(std::initializer_list<std::string_view> pieces) noexcept;

}  // namespace ZorvanStandin
