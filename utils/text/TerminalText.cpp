/*
 * Goes through the text once from left to right, copying printable characters and writing visible
 * escapes for the rest, with utf8SequenceLength deciding whether a byte above 127 begins a
 * character or stands alone.
 */
#include "utils/text/TerminalText.h"

#include <cstdint>

#include "utils/text/StringUtils.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHexByte(std::string& out, const char* prefix, unsigned char byte) {
  out += prefix;
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

std::string escapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      out += char(byte);
      ++i;
    } else if (byte == '\n') {
      out += "\\n";
      ++i;
    } else if (byte == '\r') {
      out += "\\r";
      ++i;
    } else if (byte == '\t') {
      out += "\\t";
      ++i;
    } else if (byte < 0x80) {
      appendHexByte(out, "\\x", byte);
      ++i;
    } else if (const size_t length = StringUtils::utf8SequenceLength(text.substr(i)); length == 0) {
      // Only this byte is consumed and decoding resumes at the next one, so E2 41 becomes \xe2
      // followed by a plain A.
      appendHexByte(out, "\\x", byte);
      ++i;
    } else if (byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      // U+0080 to U+009F: the C1 controls, which some terminals obey as they obey escape sequences.
      appendHexByte(out, "\\u00", static_cast<unsigned char>(text[i + 1]));
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}
