/*
 * Implements the tone mapper as a function table over an object whose head the module reads in
 * place. initialise stores the two buffers, startTonemapping runs tonemap on them, inline or on a
 * thread, and isTonemappingDone is asked until it answers true. The buffers are kept as plain
 * pointers without taking a hold, so they must outlive every pass.
 */
#include "ToneMapperInterface.h"

#include <atomic>
#include <string>
#include <thread>

#include "MessageObject.h"
#include "StandinControl.h"
#include "StandinPicture.h"

namespace ZorvanStandin {

namespace {

struct ToneMapperState {
  RenderBufferRecord* renderBuffer = nullptr;
  UInt8BufferRecord* image = nullptr;
  // Written by the pass's thread and read by the module's, hence atomic. It starts true, so a
  // question before any pass answers "done".
  std::atomic<bool> done{true};
  std::thread thread;
  // Asked only from the module's thread: the questions still answered "not done", and whether the pass is
  // finished by waiting for its thread once they are used up.
  uint64_t pollsLeft = 0;
  bool finishWhenAsked = false;
};

// The head must stay the first member: stateOf and releaseToneMapper cast the head's address back
// to the whole object.
struct ToneMapperObject {
  ObjectHead head;
  ToneMapperState* state;
};

ToneMapperState& stateOf(ObjectHead* object) { return *reinterpret_cast<ToneMapperObject*>(object)->state; }

// Error texts go into the module's record; nothing may propagate into the module.
void reportError(StringRecord* errorText, const std::string& text) {
  if (!errorText) return;
  try {
    assignStringRecord(*errorText, text);
  } catch (...) {
  }
}

void initialise(ObjectHead* object, const StringRecord*, const StringRecord*, RenderBufferRecord* renderBuffer,
                UInt8BufferRecord* image, StringRecord* errorText) {
  ToneMapperState& state = stateOf(object);
  std::string error;
  if (failureRequested("toneMapperInit"))
    error = "The tone mapper could not be initialised.";
  else if (!renderBuffer || !renderBuffer->masterBuffer || !image || !image->bitmap)
    error = "The tone mapper was given no buffers.";
  state.renderBuffer = renderBuffer;
  state.image = image;
  logCall({"ToneMapperDLLAPI.initialise error=", error});
  // Also called on success, with an empty text.
  reportError(errorText, error);
}

void update(ObjectHead*, const void* tonemapping, const void* settings, const void* camera, StringRecord* errorText) {
  std::string error;
  if (failureRequested("toneMapperUpdate"))
    error = "The tone-mapping settings were refused.";
  else if (!tonemapping || !settings || !camera)
    error = "The tone mapper was given no scene nodes.";
  logCall({"ToneMapperDLLAPI.update error=", error});
  reportError(errorText, error);
}

void joinPass(ToneMapperState& state) {
  if (state.thread.joinable()) state.thread.join();
}

void startTonemapping(ObjectHead* object) {
  ToneMapperState& state = stateOf(object);
  logCall({"ToneMapperDLLAPI.startTonemapping"});
  // The previous pass must be over first: assigning to a std::thread that is still joinable
  // terminates the program.
  joinPass(state);
  state.pollsLeft = 0;
  state.finishWhenAsked = false;
  if (failureRequested("tonemapNeverDone") || !state.renderBuffer) {
    // No thread is started and no polls are set, so every question answers "not done" until
    // another start.
    state.done = false;
    return;
  }
  const uint64_t polls = tonemapPollsBeforeDone();
  if (threadedMode() || polls > 0) {
    state.done = false;
    try {
      state.thread = std::thread([&state] {
        tonemap(*state.renderBuffer->masterBuffer, *state.image);
        state.done = true;
      });
      // Set only once the thread exists. If creating it throws, both fields keep their reset
      // values, the pass runs inline below and the next question answers "done".
      state.pollsLeft = polls;
      state.finishWhenAsked = polls > 0;
      return;
    } catch (...) {
    }
  }
  tonemap(*state.renderBuffer->masterBuffer, *state.image);
  state.done = true;
}

bool isTonemappingDone(ObjectHead* object) {
  ToneMapperState& state = stateOf(object);
  bool done = false;
  // With 2 polls the first two questions answer false even if the thread has finished; the third
  // joins it and answers true. In plain threaded mode finishWhenAsked is false, so asking never
  // blocks.
  if (state.pollsLeft > 0) {
    --state.pollsLeft;
  } else {
    if (state.finishWhenAsked) joinPass(state);
    done = state.done;
  }
  logCall({"ToneMapperDLLAPI.isTonemappingDone answer=", done ? "1" : "0"});
  return done;
}

template <int N>
void unexpectedSlot(ObjectHead*) {
  logCall({"ToneMapperDLLAPI.slot", std::to_string(N), " unexpected"});
}

void releaseToneMapper(ObjectHead* object) {
  logCall({"ToneMapperDLLAPI.release"});
  auto* toneMapper = reinterpret_cast<ToneMapperObject*>(object);
  // The thread uses the state by reference, so it must end before the state is deleted.
  joinPass(*toneMapper->state);
  delete toneMapper->state;
  delete toneMapper;
}

// The position is the slot number the module calls by, so the order must not change; each function
// is cast to the common Slot type and must be called with its real signature.
const Slot toneMapperTable[] = {
    reinterpret_cast<Slot>(unexpectedSlot<0>), reinterpret_cast<Slot>(unexpectedSlot<1>),
    reinterpret_cast<Slot>(initialise),        reinterpret_cast<Slot>(update),
    reinterpret_cast<Slot>(startTonemapping),  reinterpret_cast<Slot>(isTonemappingDone),
};

}  // namespace

ObjectHead* createToneMapper() {
  auto* state = new ToneMapperState();
  try {
    return &(new ToneMapperObject{{toneMapperTable, 0, 0, releaseToneMapper}, state})->head;
  } catch (...) {
    // The object would have owned the state; if allocating it fails, the state is freed here.
    delete state;
    throw;
  }
}

}  // namespace ZorvanStandin
