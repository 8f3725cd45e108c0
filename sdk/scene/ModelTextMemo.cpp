/*
 * Each part's text is made in a stream of its own, between start and finish, and a kept entry
 * refers to that stream.
 */
#include "sdk/scene/ModelTextMemo.h"

#include "sdk/scene/GrowingTextStream.h"
#include "sdk/scene/ModelElementRepeat.h"

namespace Zorvan {

ModelTextMemo& ModelTextMemo::ofThisThread() {
  thread_local ModelTextMemo memo;
  return memo;
}

ModelTextMemo::ModelTextMemo()
    : streams_(std::make_unique<GrowingTextStream[]>(kParts)), repeat_(std::make_unique<ModelElementRepeat>()) {}

// Defaulted here, where both held types are complete, as unique_ptr needs to delete them.
ModelTextMemo::~ModelTextMemo() = default;

void ModelTextMemo::forget() {
  for (Kept& kept : kept_) kept = Kept();
  repeat_->forget();
}

OStream& ModelTextMemo::start(Part part) {
  streams_[part].restart();
  return streams_[part];
}

// Records the pointer and size, not a copy, so the entry holds only until the part's stream
// restarts; append clears valid before calling start.
void ModelTextMemo::finish(Part part, const Key& key) {
  Kept& kept = kept_[part];
  kept.key = key;
  kept.text = streams_[part].data();
  kept.size = streams_[part].size();
  kept.valid = true;
}

}  // namespace Zorvan
