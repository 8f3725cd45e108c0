// The text that model elements in a row repeat. The models of one export mostly share their scale, rotation, key
// times, key axes and materials, and differ in uid, name and position: each such part of a model's element is
// the same text as the model's before it whenever the values it is made of are the same. The memo keeps the last
// text of each part with the bytes of those values, and a model whose values match copies the text instead of
// formatting it again. Values are compared by their bytes, so equal bytes always give the text they gave before
// (a negative zero never passes for a zero).
//
// Each thread has a memo of its own, which the model's writer takes: the threads that format a run of models each
// keep the text of their own models. The memo also holds the thread's repeat of a whole model element
// (ModelElementRepeat), which serves first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "utils/OStream.h"

namespace Zorvan {

class GrowingTextStream;
class ModelElementRepeat;

class ModelTextMemo {
 public:
  // The parts of a model element whose text is kept.
  enum Part : size_t {
    kPlacement,  // scale, camera visibility and rotation
    kKeyStart,   // a key's open tag and time
    kKeyEnd,     // a key's axis and angle, and its close tag
    kMaterials,  // the materials element
    kParts
  };

  // The values a part is made of, as bytes; values beyond its room make the part's text be made every time.
  class Key {
   public:
    template <class T>
    void add(const T& value) {
      if (size_ + sizeof value > kRoom) {
        tooLong_ = true;
        return;
      }
      std::memcpy(bytes_ + size_, &value, sizeof value);
      size_ += sizeof value;
    }
    bool tooLong() const { return tooLong_; }
    bool operator==(const Key& other) const {
      return size_ == other.size_ && std::memcmp(bytes_, other.bytes_, size_) == 0;
    }

   private:
    static constexpr size_t kRoom = 160;
    char bytes_[kRoom];
    size_t size_ = 0;
    bool tooLong_ = false;
  };

  // The calling thread's memo.
  static ModelTextMemo& ofThisThread();

  ModelTextMemo();
  ~ModelTextMemo();
  ModelTextMemo(const ModelTextMemo&) = delete;
  ModelTextMemo& operator=(const ModelTextMemo&) = delete;

  // Drops every part's kept text and the kept element: the next model formats all its parts.
  void forget();
  ModelElementRepeat& repeat() { return *repeat_; }

  // Appends the part's text for the values in key: the text kept for the part when it was made from the same
  // values, else the text make writes to the stream it is given, which is then kept. A part whose values keep
  // changing is mostly made straight into stream instead, and kept only now and then, in case its values settle.
  // A make that throws leaves nothing of the part in stream and nothing kept.
  template <class Make>
  void append(OStream& stream, Part part, const Key& key, Make&& make) {
    Kept& kept = kept_[part];
    if (!key.tooLong()) {
      if (kept.valid && kept.key == key) {
        kept.misses = 0;
        stream.append(kept.text, kept.size);
        return;
      }
      if (kept.misses < kMissesInARow || ++kept.passed % kKeptEvery == 0) {
        kept.misses = std::min(kept.misses + 1, kMissesInARow);
        kept.valid = false;
        make(start(part));
        finish(part, key);
        stream.append(kept.text, kept.size);
        return;
      }
    }
    make(stream);
  }

 private:
  // Misses in a row after which a part is kept only every kKeptEvery times it misses.
  static constexpr unsigned kMissesInARow = 2;
  static constexpr unsigned kKeptEvery = 16;

  struct Kept {
    bool valid = false;
    Key key;
    const char* text = nullptr;
    size_t size = 0;
    unsigned misses = 0;
    unsigned passed = 0;
  };

  // The part's stream, emptied, for its text to be made again.
  OStream& start(Part part);
  // What the part's stream holds is its text, made from key.
  void finish(Part part, const Key& key);

  Kept kept_[kParts];
  std::unique_ptr<GrowingTextStream[]> streams_;
  std::unique_ptr<ModelElementRepeat> repeat_;
};

}  // namespace Zorvan
