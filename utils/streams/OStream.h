// The output stream every scene and material writer writes to.
//
// A file (OFStream) or a memory buffer (BufferOStream).
//
// Besides the two virtual writes, the element writers append their lines piece by piece straight into the
// stream's window of free room (append, appendTabs), so a line costs no string of its own: only when the window
// is full does the derived stream take over (overflow), to pass its bytes on in one large block.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "utils/text/ZorvanString.h"

namespace Zorvan {

class OStream {
 public:
  virtual ~OStream() = default;
  // Appends the string's bytes unchanged.
  virtual void writeString(const String& text) = 0;
  // Appends the text of the number; each stream has its own number format.
  virtual void writeDouble(double value) = 0;

  void append(const char* bytes, size_t count) {
    if (count <= static_cast<size_t>(end_ - next_)) {
      if (count > 0) std::memcpy(next_, bytes, count);
      next_ += count;
    } else {
      overflow(bytes, count);
    }
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  // Appends a large piece of text made elsewhere; a file stream passes it on without copying it first.
  virtual void appendBlock(const char* bytes, size_t count) { append(bytes, count); }
  void append(char byte) {
    if (next_ != end_)
      *next_++ = byte;
    else
      overflow(&byte, 1);
  }
  // Where count bytes can be written straight into the window, or null when it has less room; a writer that gets
  // room fills some of it and passes the end of what it wrote to advance.
  char* room(size_t count) const { return count <= static_cast<size_t>(end_ - next_) ? next_ : nullptr; }
  void advance(char* next) { next_ = next; }
  void appendTabs(unsigned count) {
    static constexpr char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    while (count > 0) {
      const unsigned piece = count < sizeof tabs - 1 ? count : static_cast<unsigned>(sizeof tabs - 1);
      append(tabs, piece);
      count -= piece;
    }
  }

 protected:
  OStream() = default;
  OStream(const OStream&) = delete;
  OStream& operator=(const OStream&) = delete;

  // The free room the appends fill, [next, end); an empty window sends every append to overflow.
  void setWindow(char* next, char* end) {
    next_ = next;
    end_ = end;
  }
  char* windowNext() const { return next_; }
  // The window has no room for count bytes: the derived stream passes on what it holds, then takes the bytes.
  virtual void overflow(const char* bytes, size_t count) = 0;

 private:
  char* next_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace Zorvan
