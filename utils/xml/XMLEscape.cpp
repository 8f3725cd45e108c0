/*
 * Builds XML text by appending to a caller's string. Escaping walks the input once, copying runs
 * of ordinary bytes whole and replacing the special ones between them; CDATA output cuts the value
 * inside each terminator it contains. The functions returning a string wrap the appending ones,
 * and no state outlives a call.
 */
#include "utils/xml/XMLEscape.h"

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of the well-formed reference "&#x" hex-digits ";" starting at pos, or 0 when there is none there.
size_t hexCharRefLength(std::string_view text, size_t pos) {
  if (text.compare(pos, 3, "&#x") != 0) return 0;
  size_t end = pos + 3;
  while (end < text.size() && isHexDigit(text[end])) ++end;
  // The size test precedes the read of text[end], so a reference cut off by the end of the text
  // gives 0, as does "&#x;".
  if (end == pos + 3 || end >= text.size() || text[end] != ';') return 0;
  return end + 1 - pos;
}

// Unsigned, since UTF-8 bytes held in a signed char would be negative and pass c < 32.
bool isSpecial(unsigned char c) { return c < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\''; }

void appendControlCharRef(std::string& out, unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  // Two digits are enough below 32: a line feed (10) becomes "&#x0A;". The array has no
  // terminating zero, hence the explicit length.
  const char ref[] = {'&', '#', 'x', digits[c >> 4], digits[c & 0xF], ';'};
  out.append(ref, sizeof(ref));
}

}  // namespace

namespace XMLEscape {

void appendEscapedText(std::string& out, std::string_view text) {
  size_t plainStart = 0;  // start of the run of bytes copied unchanged
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!isSpecial(c)) {
      ++i;
      continue;
    }
    out.append(text, plainStart, i - plainStart);
    if (c == '&') {
      const size_t refLength = hexCharRefLength(text, i);
      if (refLength > 0) {
        out.append(text, i, refLength);
        i += refLength;
      } else {
        out += "&amp;";
        ++i;
      }
    } else {
      switch (c) {
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          appendControlCharRef(out, c);
          break;
      }
      ++i;
    }
    plainStart = i;
  }
  out.append(text, plainStart, text.size() - plainStart);
}

// Any '&' gives false, even in "&#x41;", which escaping would keep.
bool isPlainText(std::string_view text) {
  for (const char c : text)
    if (isSpecial(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscapedText(out, text);
  return out;
}

void appendCDATASection(std::string& out, std::string_view value) {
  static constexpr std::string_view sectionEnd = "]]>";
  out += "<![CDATA[";
  size_t start = 0;
  // For "a]]>b", found is 1: "a]]" is copied, a new section opens, and start = 3 leaves ">b" for
  // the final append.
  for (size_t found = value.find(sectionEnd); found != std::string_view::npos; found = value.find(sectionEnd, start)) {
    // "]]" closes this section, the '>' opens the next one.
    out.append(value, start, found + 2 - start);
    out += "]]><![CDATA[";
    start = found + 2;
  }
  out.append(value, start, value.size() - start);
  out += sectionEnd;
}

std::string cdataSection(std::string_view value) {
  std::string out;
  appendCDATASection(out, value);
  return out;
}

}  // namespace XMLEscape
