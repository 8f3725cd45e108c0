#include "utils/XMLNesting.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace {

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// TinyXML takes every byte from 127 up as a letter.
bool isNameStart(unsigned char c) { return c >= 127 || isAsciiLetter(c) || c == '_'; }

bool isNameChar(unsigned char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

class Scanner {
 public:
  Scanner(std::string_view text, unsigned limit) : text_(text), limit_(limit) {}

  bool nestsWithin() {
    while (pos_ < text_.size()) {
      const size_t open = text_.find('<', pos_);
      if (open == std::string_view::npos) return true;
      pos_ = open;
      if (!readMarkup()) {
        pos_ = open;
        return remainingFits();
      }
      if (open_.size() > limit_) return false;
    }
    return true;
  }

 private:
  bool startsWith(std::string_view prefix) const { return text_.substr(pos_).starts_with(prefix); }

  unsigned char at(size_t index) const { return index < text_.size() ? static_cast<unsigned char>(text_[index]) : 0; }

  // Past the first occurrence of terminator; false when there is none.
  bool skipPast(std::string_view terminator) {
    const size_t found = text_.find(terminator, pos_);
    if (found == std::string_view::npos) return false;
    pos_ = found + terminator.size();
    return true;
  }

  void skipSpaces() {
    while (pos_ < text_.size() && isSpace(at(pos_))) ++pos_;
  }

  std::string_view readName() {
    const size_t start = pos_;
    if (pos_ < text_.size() && isNameStart(at(pos_))) {
      while (pos_ < text_.size() && isNameChar(at(pos_))) ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  // One piece of markup at pos_ ('<'); false when it cannot be followed with certainty.
  bool readMarkup() {
    if (startsWith("<!--")) return skipPast("-->");
    if (startsWith("<![CDATA[")) return skipPast("]]>");
    if (startsWith("</")) return readEndTag();
    if (startsWith("<?")) return readDeclaration();
    if (isNameStart(at(pos_ + 1))) return readStartTag();
    // Anything else, "<!DOCTYPE" included, is skipped up to the next '>' without regard to quotes.
    return skipPast(">");
  }

  bool startsWithIgnoringCase(std::string_view word) const {
    if (text_.size() - pos_ < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::tolower(at(pos_ + i)) != word[i]) return false;
    return true;
  }

  // "<?xml ...>": TinyXML reads quoted values only after version, encoding and standalone; any other word runs to
  // the next blank or '>', quotes and all.
  bool readDeclaration() {
    if (!startsWithIgnoringCase("<?xml")) return skipPast(">");
    pos_ += 5;
    for (;;) {
      skipSpaces();
      if (pos_ >= text_.size()) return false;
      if (at(pos_) == '>') {
        ++pos_;
        return true;
      }
      if (startsWithIgnoringCase("version") || startsWithIgnoringCase("encoding") ||
          startsWithIgnoringCase("standalone")) {
        if (!readAttribute()) return false;
        continue;
      }
      while (pos_ < text_.size() && at(pos_) != '>' && !isSpace(at(pos_))) ++pos_;
    }
  }

  bool readEndTag() {
    pos_ += 2;
    const std::string_view name = readName();
    skipSpaces();
    if (open_.empty() || name.empty() || name != open_.back() || at(pos_) != '>') return false;
    ++pos_;
    open_.pop_back();
    return true;
  }

  bool readStartTag() {
    ++pos_;
    const std::string_view name = readName();
    for (;;) {
      skipSpaces();
      if (pos_ >= text_.size()) return false;
      const unsigned char c = at(pos_);
      if (c == '>') {
        ++pos_;
        open_.push_back(name);
        return true;
      }
      if (c == '/') {
        if (at(pos_ + 1) != '>') return false;
        pos_ += 2;
        return true;
      }
      if (!readAttribute()) return false;
    }
  }

  // name = "value" or name = 'value'; unquoted values and bytes outside ASCII are left to the fallback.
  bool readAttribute() {
    if (!isAsciiLetter(at(pos_)) && at(pos_) != '_') return false;
    const std::string_view name = readName();
    if (name.empty() ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 127; }))
      return false;
    skipSpaces();
    if (at(pos_) != '=') return false;
    ++pos_;
    skipSpaces();
    const unsigned char quote = at(pos_);
    if (quote != '"' && quote != '\'') return false;
    ++pos_;
    const size_t end = text_.find(static_cast<char>(quote), pos_);
    if (end == std::string_view::npos) return false;
    pos_ = end + 1;
    return true;
  }

  // Each '<' from here on could open one more level at most.
  bool remainingFits() const {
    const size_t rest =
        static_cast<size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_), text_.end(), '<'));
    return open_.size() + rest <= limit_;
  }

  std::string_view text_;
  unsigned limit_;
  size_t pos_ = 0;
  std::vector<std::string_view> open_;
};

}  // namespace

namespace XMLNesting {

bool nestsWithin(std::string_view text, unsigned limit) { return Scanner(text, limit).nestsWithin(); }

}  // namespace XMLNesting
