/*
 * Serves a renderer object through a table of numbered slots. initialise stores the caller's
 * render buffer and, in picture mode, builds a preview of the scene; startRendering then lets
 * passes be added to that buffer. Passes come from renderLoop on its own thread or, when not
 * threaded, from getSamplesPerPixel calls. Slots and thread share one RendererState, whose mutex
 * guards the flags, the pass count and the message queue. Messages are read between beginMessages
 * and endMessages, which keep that mutex locked across calls.
 */
#include "RendererInterface.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "MessageObject.h"
#include "StandinControl.h"
#include "StandinPicture.h"
#include "platform/preview/PreviewRenderer.h"
#include "platform/preview/PreviewSceneBuilder.h"
#include "sdk/scene/SceneNodeRoot.h"

namespace ZorvanStandin {

namespace {

constexpr int32_t INSTANCE_INIT_FAILED = 4;
constexpr int32_t INITIALISE_MISSING_BUFFER = 6;
constexpr int32_t INITIALISE_FAILED = 7;

// One renderer's shared state. The render buffer and image belong to the caller: they are stored
// here but not freed, so the buffer must outlive the passes. Queued messages are owned until
// nextMessage hands them out.
struct RendererState {
  std::mutex mutex;
  std::condition_variable wake;
  RenderBufferRecord* renderBuffer = nullptr;
  UInt8BufferRecord* image = nullptr;
  bool threaded = false;
  bool rendering = false;
  bool paused = false;
  bool stopping = false;
  bool failed = false;
  uint64_t passes = 0;
  uint64_t errorAfterPasses = 0;  // 0: never
  std::deque<ObjectHead*> messages;
  std::thread thread;
  // Picture mode: the preview of the scene last handed over, and the next sample it draws.
  std::unique_ptr<Preview::PreviewRenderer> preview;
  uint32_t nextSample = 0;
};

// The head comes first so that the ObjectHead pointer given to the caller can be cast back to the
// whole object. The state lives apart, behind a pointer.
struct RendererObject {
  ObjectHead head;
  RendererState* state;
};

RendererState& stateOf(ObjectHead* object) { return *reinterpret_cast<RendererObject*>(object)->state; }

std::string view(const StringRecord* record) {
  return record && record->data ? std::string(record->data, record->size) : std::string();
}

// Needs the state's mutex held, as the queue has no lock of its own. Exceptions stop here, because
// callers are slots or the render thread; when memory runs out the message is dropped.
void queueMessage(RendererState& state, int32_t kind, const std::string& text) {
  try {
    state.messages.push_back(createMessage(kind, text));
  } catch (...) {
  }
}

// The preview of the scene the module hands over: a pointer to its reference to the scene root. The scene is read
// once, here, on the caller's thread; passes draw from the preview alone.
std::unique_ptr<Preview::PreviewRenderer> previewOf(const void* root, const MasterBufferRecord& buffer) {
  const Zorvan::SceneNodeRoot* scene = static_cast<const Reference<Zorvan::SceneNodeRoot>*>(root)->get();
  // A null scene gives no preview and no error, and runPass then uses addPass instead.
  if (!scene) return nullptr;
  // The sizes are signed in the record. Raising them to at least 1 before the cast keeps a
  // negative width from turning into a huge unsigned one.
  return std::make_unique<Preview::PreviewRenderer>(
      Preview::buildPreviewScene(*scene, static_cast<uint32_t>(std::max(buffer.imageWidth, 1)),
                                 static_cast<uint32_t>(std::max(buffer.imageHeight, 1))));
}

// Called with the state's mutex held; the pass itself takes the master buffer's own mutex.
void runPass(RendererState& state) {
  if (state.preview) {
    addPicturePass(*state.renderBuffer->masterBuffer, *state.preview, state.nextSample);
    // The next pass continues where this one ended, so the samples differ from pass to pass until
    // a new scene sets the count back to 0.
    state.nextSample += kPictureSamplesPerPass;
  } else {
    addPass(*state.renderBuffer->masterBuffer);
  }
  ++state.passes;
  // With a setting of 3, the third pass is still added and counted; then failed is set and the
  // error queued. Nothing clears failed, so canRender stays false and later starts are ignored.
  if (state.errorAfterPasses != 0 && state.passes == state.errorAfterPasses) {
    state.failed = true;
    state.rendering = false;
    queueMessage(state, MESSAGE_ERROR, "Render error after " + std::to_string(state.passes) + " passes.");
  }
}

bool canRender(const RendererState& state) { return state.rendering && !state.paused && !state.failed; }

void renderLoop(RendererState* state) {
  std::unique_lock<std::mutex> lock(state->mutex);
  for (;;) {
    // Waiting gives the mutex up, so other slots can run while rendering is paused or not yet
    // started. The test for stopping lets a paused thread end as well.
    state->wake.wait(lock, [state] { return state->stopping || canRender(*state); });
    if (state->stopping) return;
    runPass(*state);
    // The library's own pacing, not a test's: other callers get the lock between passes.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.lock();
  }
}

// Ends the render thread and waits for it. The flags are set under the mutex so the waiting thread
// cannot miss the change, but the join comes after the lock is released: renderLoop needs the
// mutex to wake and return. A second call, such as release after stopRendering, finds no joinable
// thread and skips the join.
void stopThread(RendererState& state) {
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.stopping = true;
    state.rendering = false;
  }
  state.wake.notify_all();
  if (state.thread.joinable()) state.thread.join();
}

int32_t initialiseInstance(ObjectHead*, const StringRecord* sdkDirectory, const StringRecord* applicationData) {
  const int32_t result = failureRequested("instanceInit") ? INSTANCE_INIT_FAILED : 0;
  logCall({"ZorvanInterface.initialiseInstance sdkDirectory=", view(sdkDirectory),
           " applicationDataDirectory=", view(applicationData), " result=", std::to_string(result)});
  return result;
}

double getSamplesPerPixel(ObjectHead* object) {
  RendererState& state = stateOf(object);
  std::lock_guard<std::mutex> lock(state.mutex);
  // Without a thread, asking for the count is what drives rendering: the pass runs first, so the
  // first call after a start answers 1. With a thread, the call only reads.
  if (!state.threaded && canRender(state)) runPass(state);
  logCall({"ZorvanInterface.getSamplesPerPixel spp=", std::to_string(state.passes)});
  return static_cast<double>(state.passes);
}

// Answers the pass count as seconds, so the time depends on passes and not on a clock: 3 passes
// give 3.0. Unlike getSamplesPerPixel, it does not run a pass.
double getRenderTime(ObjectHead* object) {
  RendererState& state = stateOf(object);
  std::lock_guard<std::mutex> lock(state.mutex);
  logCall({"ZorvanInterface.getRenderTime seconds=", std::to_string(state.passes)});
  return static_cast<double>(state.passes);
}

int32_t initialise(ObjectHead* object, const void* root, RenderBufferRecord* renderBuffer, UInt8BufferRecord* image,
                   const StringVectorRecord* arguments) {
  RendererState& state = stateOf(object);
  std::string line = "ZorvanInterface.initialise arguments=[";
  for (uint64_t i = 0; arguments && i < arguments->size; ++i)
    line.append(i ? " " : "").append(view(&arguments->data[i]));
  line += "]";
  int32_t result = 0;
  // A requested failure is tested first, so it gives 7 even when a buffer is missing too; a
  // missing buffer alone gives 6.
  if (failureRequested("initialise"))
    result = INITIALISE_FAILED;
  else if (!root || !renderBuffer || !renderBuffer->masterBuffer || !image || !image->bitmap)
    result = INITIALISE_MISSING_BUFFER;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (result == 0) {
      state.renderBuffer = renderBuffer;
      state.image = image;
      state.errorAfterPasses = renderErrorAfterPasses();
      const MasterBufferRecord& buffer = *renderBuffer->masterBuffer;
      const LayeredImageRecord& layers = buffer.layeredImage;
      line += " masterBuffer=" + std::to_string(layers.numLayers ? layers.layers[0].image.width : 0) + "x" +
              std::to_string(layers.numLayers ? layers.layers[0].image.height : 0) +
              " layers=" + std::to_string(layers.numLayers) + " alpha=" + (layers.alpha.width ? "1" : "0");
      if (pictureMode()) {
        try {
          // The preview is built with the mutex held, so no pass can run on a half-changed state.
          state.preview = previewOf(root, buffer);
          state.nextSample = 0;
        } catch (...) {
          state.preview.reset();
          result = INITIALISE_FAILED;
          // Taking the buffer back makes startRendering return early after this failure, as it
          // requires a stored buffer.
          state.renderBuffer = nullptr;
          state.image = nullptr;
        }
      }
    }
    if (result != 0) {
      queueMessage(state, MESSAGE_ERROR, "The scene could not be loaded (error " + std::to_string(result) + ").");
    }
  }
  logCall({line, " result=", std::to_string(result)});
  return result;
}

void startRendering(ObjectHead* object) {
  RendererState& state = stateOf(object);
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    logCall({"ZorvanInterface.startRendering"});
    // A start has no effect before a successful initialise, while rendering is already on, or
    // after a render error; it then queues no second message.
    if (!state.renderBuffer || state.rendering || state.failed) return;
    state.rendering = true;
    state.paused = false;
    state.threaded = threadedMode();
    queueMessage(state, MESSAGE_INFO, "Rendering started.");
    if (state.threaded && !state.thread.joinable()) {
      try {
        // The new thread first locks the mutex held here, so it sees the flags only once they are
        // all set.
        state.thread = std::thread(renderLoop, &state);
      } catch (...) {
        // When no thread can be made, rendering goes on in the unthreaded way, with passes run by
        // getSamplesPerPixel.
        state.threaded = false;
      }
    }
  }
  state.wake.notify_all();
}

void setPaused(ObjectHead* object, bool paused, const char* line) {
  RendererState& state = stateOf(object);
  {
    // Passes run under this same mutex, so a pause waits for a running pass to end, and no new one
    // begins after it returns until rendering is resumed.
    std::lock_guard<std::mutex> lock(state.mutex);
    logCall({line});
    state.paused = paused;
  }
  state.wake.notify_all();
}

void pauseRendering(ObjectHead* object) { setPaused(object, true, "ZorvanInterface.pauseRendering"); }
void resumeRendering(ObjectHead* object) { setPaused(object, false, "ZorvanInterface.resumeRendering"); }

void stopRendering(ObjectHead* object) {
  RendererState& state = stateOf(object);
  logCall({"ZorvanInterface.stopRendering"});
  stopThread(state);
}

// In picture mode the scene handed over is drawn afresh, from an empty buffer.
void updateScene(ObjectHead* object, const void* root) {
  logCall({"ZorvanInterface.updateScene root=", root ? "set" : "null"});
  RendererState& state = stateOf(object);
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.preview || !root || !state.renderBuffer) return;
  try {
    // The new preview is complete before the old one is replaced. If building throws or the scene
    // is null, drawing continues with the old preview and the buffer keeps its samples.
    std::unique_ptr<Preview::PreviewRenderer> preview = previewOf(root, *state.renderBuffer->masterBuffer);
    if (!preview) return;
    state.preview = std::move(preview);
    state.nextSample = 0;
    // Changing the preview, restarting the samples and clearing the buffer happen under one lock,
    // so no pass can mix the old scene with the new.
    clearBuffer(*state.renderBuffer->masterBuffer);
  } catch (...) {
    queueMessage(state, MESSAGE_ERROR, "The updated scene could not be drawn.");
  }
}

// Locks the mutex and returns with it held; endMessages must follow on the same thread. Until then
// the render thread cannot start a pass, and a call to a slot that locks for itself, such as
// getSamplesPerPixel, would deadlock.
void beginMessages(ObjectHead* object) {
  stateOf(object).mutex.lock();
  logCall({"ZorvanInterface.beginMessages"});
}

bool noMessageLeft(ObjectHead* object) {
  // Reads the queue without locking, relying on beginMessages; locking again here would block on
  // the mutex already held.
  const bool empty = stateOf(object).messages.empty();
  logCall({"ZorvanInterface.noMessageLeft answer=", empty ? "1" : "0"});
  return empty;
}

ObjectHead* nextMessage(ObjectHead* object) {
  RendererState& state = stateOf(object);
  if (state.messages.empty()) return nullptr;
  ObjectHead* message = state.messages.front();
  // Once popped, the message is no longer the renderer's to free: it has count 0, and the caller's
  // hold and release decide its life.
  state.messages.pop_front();
  logCall({"ZorvanInterface.nextMessage"});
  return message;
}

void endMessages(ObjectHead* object) {
  logCall({"ZorvanInterface.endMessages"});
  stateOf(object).mutex.unlock();
}

template <int N>
void unexpectedSlot(ObjectHead*) {
  logCall({"ZorvanInterface.slot", std::to_string(N), " unexpected"});
}

// The slots the module only passes through: each answers its own number.
template <int N>
int64_t passThroughSlot(ObjectHead*) {
  logCall({"ZorvanInterface.slot", std::to_string(N)});
  return N;
}

// Has a function of its own because this slot takes a flag, which passThroughSlot does not accept.
int64_t flagSlot17(ObjectHead*, bool flag) {
  logCall({"ZorvanInterface.slot17 flag=", flag ? "1" : "0"});
  return 17;
}

void releaseRenderer(ObjectHead* object) {
  logCall({"ZorvanInterface.release"});
  auto* renderer = reinterpret_cast<RendererObject*>(object);
  // The thread must end before anything is freed, since renderLoop works on this state. Messages
  // still queued were not handed out, so destroyMessage frees them directly, without a release
  // line in the log.
  stopThread(*renderer->state);
  for (ObjectHead* message : renderer->state->messages) destroyMessage(message);
  delete renderer->state;
  delete renderer;
}

// The position in the table is the slot number: getSamplesPerPixel is 5 and beginMessages 22.
// Inserting or removing an entry shifts all after it. The casts hide the signatures from the
// compiler, so each function must match what the caller passes for its slot.
const Slot rendererTable[] = {
    reinterpret_cast<Slot>(unexpectedSlot<0>),   reinterpret_cast<Slot>(unexpectedSlot<1>),
    reinterpret_cast<Slot>(initialiseInstance),  reinterpret_cast<Slot>(unexpectedSlot<3>),
    reinterpret_cast<Slot>(unexpectedSlot<4>),   reinterpret_cast<Slot>(getSamplesPerPixel),
    reinterpret_cast<Slot>(getRenderTime),       reinterpret_cast<Slot>(passThroughSlot<7>),
    reinterpret_cast<Slot>(initialise),          reinterpret_cast<Slot>(passThroughSlot<9>),
    reinterpret_cast<Slot>(startRendering),      reinterpret_cast<Slot>(pauseRendering),
    reinterpret_cast<Slot>(resumeRendering),     reinterpret_cast<Slot>(stopRendering),
    reinterpret_cast<Slot>(passThroughSlot<14>), reinterpret_cast<Slot>(passThroughSlot<15>),
    reinterpret_cast<Slot>(updateScene),         reinterpret_cast<Slot>(flagSlot17),
    reinterpret_cast<Slot>(passThroughSlot<18>), reinterpret_cast<Slot>(passThroughSlot<19>),
    reinterpret_cast<Slot>(passThroughSlot<20>), reinterpret_cast<Slot>(passThroughSlot<21>),
    reinterpret_cast<Slot>(beginMessages),       reinterpret_cast<Slot>(noMessageLeft),
    reinterpret_cast<Slot>(nextMessage),         reinterpret_cast<Slot>(endMessages),
    reinterpret_cast<Slot>(passThroughSlot<26>), reinterpret_cast<Slot>(unexpectedSlot<27>),
    reinterpret_cast<Slot>(unexpectedSlot<28>),  reinterpret_cast<Slot>(passThroughSlot<29>),
};

}  // namespace

ObjectHead* createRenderer() {
  auto* state = new RendererState();
  try {
    // If this second allocation fails, the state has no owner yet and is deleted below. On success
    // it belongs to the object, and releaseRenderer frees both.
    return &(new RendererObject{{rendererTable, 0, 0, releaseRenderer}, state})->head;
  } catch (...) {
    delete state;
    throw;
  }
}

}  // namespace ZorvanStandin
