/*
 * Converts text with UTF-8 on the byte side; the other conversions build on toStdString and
 * toHostString, and a strict UTF-8 check picks the encoding where it is uncertain.
 */
#include "source/HostStringConversion.h"

#include <vector>

namespace {

bool isValidUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > bytes.size()) return false;
    unsigned long c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (size_t k = 1; k < len; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
      c = (c << 6) | (next & 0x3Fu);
    }
    // Over-long forms, surrogates and values beyond Unicode are not UTF-8.
    if (len > 1 && c < (len == 2 ? 0x80ul : len == 3 ? 0x800ul : 0x10000ul)) return false;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

std::string toStdString(const String& text) {
  LONG length = text.GetCStringLen(StUTF8);
  // One byte more than the text, for the terminating zero.
  std::vector<CHAR> buffer(size_t(length) + 1, 0);
  text.GetCString(buffer.data(), length + 1, StUTF8);
  return std::string(buffer.data(), size_t(length));
}

std::string toStdString(const Filename& file) { return toStdString(file.GetString()); }

Zorvan::String toZorvanString(const String& text) {
  std::string utf8 = toStdString(text);
  size_t zero = utf8.find('\0');
  if (zero != std::string::npos) utf8.resize(zero);
  return Zorvan::String(utf8);
}

String toHostString(const std::string& utf8) {
  String s;
  s.SetCString(utf8.data(), LONG(utf8.size()), StUTF8);
  return s;
}

String toHostStringFromUtf8Or8Bit(const std::string& bytes) {
  String s;
  // A lone byte E9 announces three bytes, fails the check and is read as 8-bit.
  s.SetCString(bytes.data(), LONG(bytes.size()), isValidUtf8(bytes) ? StUTF8 : St8bit);
  return s;
}

String uintToString(ULONG value) { return toHostString(std::to_string(value)); }
