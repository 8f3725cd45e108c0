#include "utils/xml/XMLPreScan.h"

#include <tinyxml.h>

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

bool startsWithIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

// What TinyXML makes of a declaration's encoding: none, or one starting with "UTF-8" or "UTF8", is UTF-8.
bool namesUtf8(std::string_view encoding) {
  return encoding.empty() || startsWithIgnoringCase(encoding, "utf-8") || startsWithIgnoringCase(encoding, "utf8");
}

std::string decimal(size_t value) { return std::to_string(value); }

class Scanner {
 public:
  Scanner(std::string_view text, const XMLPreScan::Limits& limits) : text_(text), limits_(limits) {}

  std::string refusal() {
    // TinyXML reads a text that starts with a byte order mark as UTF-8.
    if (text_.starts_with("\xEF\xBB\xBF")) {
      encodingDecided_ = true;
      if (!readAsUtf8From(0)) return fault_;
    }
    while (pos_ < text_.size()) {
      const size_t open = text_.find('<', pos_);
      const size_t end = open == std::string_view::npos ? text_.size() : open;
      // Text inside an element goes through TinyXML's character reader; outside, TinyXML stops at it.
      if (!open_.empty() && !referencesEndWithin(pos_, end)) return fault_;
      if (open == std::string_view::npos) break;
      pos_ = open;
      if (!readMarkup()) {
        if (parseEnded_) return sizeRefusal(elements_, attributes_);
        return fault_.empty() ? remainderRefusal(open) : fault_;
      }
      if (open_.size() > limits_.depth) return nestingRefusal();
    }
    return sizeRefusal(elements_, attributes_);
  }

 private:
  unsigned char at(size_t index) const { return index < text_.size() ? static_cast<unsigned char>(text_[index]) : 0; }

  bool startsWith(std::string_view prefix) const { return text_.substr(pos_).starts_with(prefix); }

  std::string location(size_t index) const {
    const std::string_view before = text_.substr(0, index);
    const size_t lineStart = before.rfind('\n');
    const size_t column = lineStart == std::string_view::npos ? index + 1 : index - lineStart;
    return "line " + decimal(static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1) + ", column " +
           decimal(column);
  }

  std::string nestingRefusal() const { return "Elements nest deeper than " + decimal(limits_.depth) + " levels."; }

  // TinyXML reads a character reference ("&#...;") up to the first ';' after it, wherever that is, so one that
  // does not end inside the text or value it starts in could carry TinyXML over markup; it is refused (fault_).
  bool referencesEndWithin(size_t begin, size_t end) {
    const std::string_view region = text_.substr(0, end);
    size_t semicolon = 0;
    for (size_t amp = region.find("&#", begin); amp != std::string_view::npos; amp = region.find("&#", amp + 1)) {
      if (semicolon < amp + 2) semicolon = region.find(';', amp + 2);
      if (semicolon == std::string_view::npos) {
        fault_ = "The character reference at " + location(amp) + " does not end with ';' inside its text.";
        return false;
      }
    }
    return true;
  }

  // From here on TinyXML reads the text as UTF-8, and a lead byte makes it step over as many bytes as the lead
  // byte claims: each of them must continue the sequence (none is plain ASCII, the end of the text included).
  bool readAsUtf8From(size_t begin) {
    for (size_t i = begin; i < text_.size(); ++i) {
      const int length = TiXmlBase::utf8ByteTable[at(i)];
      for (int k = 1; k < length; ++k) {
        if (at(i + static_cast<size_t>(k)) < 0x80) {
          fault_ = "Invalid UTF-8 at " + location(i) + ": a multi-byte sequence is cut off.";
          return false;
        }
      }
    }
    return true;
  }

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

  // One piece of markup at pos_ ('<'); false when it cannot be followed with certainty or is refused (fault_).
  bool readMarkup() {
    if (startsWith("<!--")) return skipPast("-->");
    if (startsWith("<![CDATA[")) return skipPast("]]>");
    if (startsWith("</")) return readEndTag();
    if (startsWith("<?")) return readDeclaration();
    if (isNameStart(at(pos_ + 1))) return readStartTag();
    // Anything else, "<!DOCTYPE" included, is skipped up to the next '>' without regard to quotes.
    return skipPast(">");
  }

  // "<?xml ...>": TinyXML reads quoted values only after version, encoding and standalone; any other word runs to
  // the next blank or '>', quotes and all. The first declaration at the top decides how the text is read.
  bool readDeclaration() {
    if (!startsWithIgnoringCase(text_.substr(pos_), "<?xml")) return skipPast(">");
    const bool decides = open_.empty() && !encodingDecided_;
    std::string_view encoding;
    pos_ += 5;
    for (;;) {
      skipSpaces();
      if (pos_ >= text_.size()) return false;
      if (at(pos_) == '>') {
        ++pos_;
        if (!decides) return true;
        encodingDecided_ = true;
        return !namesUtf8(encoding) || readAsUtf8From(pos_);
      }
      const std::string_view rest = text_.substr(pos_);
      if (startsWithIgnoringCase(rest, "version") || startsWithIgnoringCase(rest, "standalone")) {
        if (!readAttribute()) return false;
        continue;
      }
      if (startsWithIgnoringCase(rest, "encoding")) {
        if (!readAttribute(&encoding)) return false;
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
    const size_t start = pos_++;
    ++elements_;
    const std::string_view name = readName();
    unsigned attributes = 0;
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
      ++attributes_;
      if (++attributes > limits_.attributes) {
        fault_ = "Element '" + std::string(name) + "' at " + location(start) + " has more than " +
                 decimal(limits_.attributes) + " attributes.";
        return false;
      }
    }
  }

  // name = "value", name = 'value' or name = value; names with bytes outside ASCII are left to the fallback.
  bool readAttribute(std::string_view* value = nullptr) {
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
    if (quote != '"' && quote != '\'') return readUnquotedValue(value);
    ++pos_;
    const size_t end = text_.find(static_cast<char>(quote), pos_);
    if (end == std::string_view::npos || !referencesEndWithin(pos_, end)) return false;
    if (value) *value = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }

  // TinyXML takes an unquoted value up to a blank, '/' or '>', without reading references in it; a quote inside
  // it is an error that ends TinyXML's parse.
  bool readUnquotedValue(std::string_view* value) {
    const size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(at(pos_)) && at(pos_) != '/' && at(pos_) != '>') {
      if (at(pos_) == '"' || at(pos_) == '\'') {
        parseEnded_ = true;
        return false;
      }
      ++pos_;
    }
    if (value) *value = text_.substr(start, pos_ - start);
    return true;
  }

  // The elements and attributes against the text's bytes.
  std::string sizeRefusal(size_t elements, size_t attributes) const {
    const auto refused = [&](size_t count, unsigned bytesEach) {
      return bytesEach > 0 && count > text_.size() / bytesEach + XMLPreScan::freeElementsAndAttributes;
    };
    const auto sentence = [&](size_t count, const char* what, unsigned bytesEach) {
      return "The text of " + decimal(text_.size()) + " bytes holds " + decimal(count) + " " + what +
             ": at most one for every " + decimal(bytesEach) + " bytes (and " +
             decimal(XMLPreScan::freeElementsAndAttributes) + " more) is read.";
    };
    if (refused(elements, limits_.bytesPerElement)) return sentence(elements, "elements", limits_.bytesPerElement);
    if (refused(attributes, limits_.bytesPerAttribute))
      return sentence(attributes, "attributes", limits_.bytesPerAttribute);
    return {};
  }

  // From the markup or text at start on the reading could differ: each '<' that remains could open one more
  // level or element, and each '=' could give one element one more attribute.
  std::string remainderRefusal(size_t start) const {
    const std::string_view rest = text_.substr(start);
    const size_t opens = static_cast<size_t>(std::count(rest.begin(), rest.end(), '<'));
    const size_t equals = static_cast<size_t>(std::count(rest.begin(), rest.end(), '='));
    const std::string cause = "The markup at " + location(start) + " cannot be read the way TinyXML reads it";
    if (open_.size() + opens > limits_.depth)
      return cause + ", and the elements after it may nest deeper than " + decimal(limits_.depth) + " levels.";
    if (equals > limits_.attributes)
      return cause + ", and the elements after it may have more than " + decimal(limits_.attributes) + " attributes.";
    return sizeRefusal(elements_ + opens, attributes_ + equals);
  }

  std::string_view text_;
  XMLPreScan::Limits limits_;
  size_t pos_ = 0;
  std::vector<std::string_view> open_;
  bool encodingDecided_ = false;
  std::string fault_;
  size_t elements_ = 0;
  size_t attributes_ = 0;
  // TinyXML stops with an error of its own where the scan stopped: nothing after it is parsed.
  bool parseEnded_ = false;
};

}  // namespace

namespace XMLPreScan {

std::string refusal(std::string_view text, const Limits& limits) { return Scanner(text, limits).refusal(); }

}  // namespace XMLPreScan
