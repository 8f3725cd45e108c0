#include "sdk/scene/ModelTextMemo.h"

#include <algorithm>
#include <string>

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

// The text of a part: a window over a string that grows when full.
class ModelTextMemo::TextStream : public OStream {
 public:
  TextStream() : text_(256, '\0') { restart(); }

  void writeString(const String& text) override { append(text.data(), text.size()); }
  void writeDouble(double value) override { appendNumber(*this, value); }

  void restart() { setWindow(text_.data(), text_.data() + text_.size()); }
  const char* data() const { return text_.data(); }
  size_t size() const { return size_t(windowNext() - text_.data()); }

 private:
  void overflow(const char* bytes, size_t count) override {
    const size_t used = size();
    text_.resize(std::max(text_.size() * 2, used + count));
    std::memcpy(text_.data() + used, bytes, count);
    setWindow(text_.data() + used + count, text_.data() + text_.size());
  }

  std::string text_;
};

ModelTextMemo& ModelTextMemo::ofThisThread() {
  thread_local ModelTextMemo memo;
  return memo;
}

ModelTextMemo::ModelTextMemo() : streams_(std::make_unique<TextStream[]>(kParts)) {}

ModelTextMemo::~ModelTextMemo() = default;

void ModelTextMemo::forget() {
  for (Kept& kept : kept_) kept = Kept();
}

OStream& ModelTextMemo::start(Part part) {
  streams_[part].restart();
  return streams_[part];
}

void ModelTextMemo::finish(Part part, const Key& key) {
  Kept& kept = kept_[part];
  kept.key = key;
  kept.text = streams_[part].data();
  kept.size = streams_[part].size();
  kept.valid = true;
}

}  // namespace Zorvan
