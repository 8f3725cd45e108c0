/*
 * Holds text as one char32_t per character, so positions and lengths count code points, not bytes.
 * SetCString decodes bytes into that form and GetCString encodes them back; the number readers
 * encode to UTF-8 first and parse the result. Most editing methods clamp positions to the text
 * instead of failing.
 */
#include "platform/host/String.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits go into the lead byte, then 6 bits into each of the
    // others.
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Malformed UTF-8 bytes are taken one by one as ISO 8859-1 characters, so no input is lost.
std::u32string decodeUtf8(const unsigned char* s, size_t n) {
  std::u32string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a character.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // The length is checked against the input first, so the loop never reads past the end.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    // Refuses a value that a shorter form could hold, or one above U+10FFFF. C0 80 would give 0,
    // so it becomes the two characters U+00C0 and U+0080.
    if (ok && len > 1 && (c < (len == 2 ? 0x80u : len == 3 ? 0x800u : 0x10000u) || c > 0x10FFFF)) ok = false;
    if (!ok) {
      out += char32_t(b);
      ++i;
    } else {
      out += c;
      i += len;
    }
  }
  return out;
}

std::string encode(const std::u32string& chars, StringEncoding encoding) {
  std::string out;
  for (char32_t c : chars) {
    if (encoding == StUTF8)
      appendUtf8(out, c);
    else
      out += c < 0x100 ? char(c) : '?';
  }
  return out;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

String::String(const CHAR* utf8) { SetCString(utf8); }

LONG String::operator[](LONG pos) const { return pos >= 0 && pos < GetLength() ? LONG(chars_[size_t(pos)]) : 0; }

String String::operator+(const String& o) const {
  String r = *this;
  r.chars_ += o.chars_;
  return r;
}

String& String::operator+=(const String& o) {
  chars_ += o.chars_;
  return *this;
}

String operator+(const CHAR* a, const String& b) { return String(a) + b; }

String String::ToLower() const {
  String out = *this;
  for (char32_t& c : out.chars_) {
    // Covers ASCII and the Latin-1 capitals, whose small letters lie 0x20 higher: 0xC0 becomes
    // 0xE0. 0xD7 is the multiplication sign, not a letter.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
  }
  return out;
}

LONG String::Compare(const String& o) const {
  int c = chars_.compare(o.chars_);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Bool String::FindFirst(const String& what, LONG* pos, LONG start) const {
  if (start < 0) start = 0;
  // A start equal to the length is allowed; an empty text is found there.
  if (start > GetLength()) return FALSE;
  size_t p = chars_.find(what.chars_, size_t(start));
  if (p == std::u32string::npos) return FALSE;
  if (pos) *pos = LONG(p);
  return TRUE;
}

Bool String::FindFirst(LONG ch, LONG* pos, LONG start) const {
  String one;
  one.chars_.push_back(char32_t(ch));
  return FindFirst(one, pos, start);
}

Bool String::FindLast(const String& what, LONG* pos, LONG start) const {
  // The start is the last position where a match may begin; a negative one searches from the end.
  size_t from = start < 0 ? std::u32string::npos : size_t(start);
  size_t p = chars_.rfind(what.chars_, from);
  if (p == std::u32string::npos) return FALSE;
  if (pos) *pos = LONG(p);
  return TRUE;
}

Bool String::FindLast(LONG ch, LONG* pos, LONG start) const {
  String one;
  one.chars_.push_back(char32_t(ch));
  return FindLast(one, pos, start);
}

String String::SubStr(LONG start, LONG count) const {
  LONG len = GetLength();
  LONG b = std::clamp(start, LONG(0), len);
  // Characters before the text count too: start -2 and count 5 on ten characters give the first
  // three.
  LONG e = std::clamp(start + std::max(count, LONG(0)), b, len);
  String r;
  r.chars_ = chars_.substr(size_t(b), size_t(e - b));
  return r;
}

void String::Delete(LONG pos, LONG count) {
  LONG len = GetLength();
  LONG b = std::clamp(pos, LONG(0), len);
  LONG e = std::clamp(pos + std::max(count, LONG(0)), b, len);
  chars_.erase(size_t(b), size_t(e - b));
}

void String::Insert(LONG pos, const String& what) {
  // The clamp matters because u32string's insert throws for a position past the end.
  chars_.insert(size_t(std::clamp(pos, LONG(0), GetLength())), what.chars_);
}

LONG String::ToLong(Bool* error) const {
  std::string s = trimmed(encode(chars_, StUTF8));
  const char* b = s.c_str();
  // from_chars takes no leading '+'.
  if (!s.empty() && s[0] == '+') ++b;
  LONG v = 0;
  auto [end, ec] = std::from_chars(b, s.c_str() + s.size(), v);
  // Anything left over is an error, so "12a" gives 0 with the error set, as does an empty text.
  bool bad = s.empty() || ec != std::errc() || end != s.c_str() + s.size();
  if (error) *error = bad ? TRUE : FALSE;
  return bad ? 0 : v;
}

Real String::ToReal(Bool* error) const {
  std::string s = trimmed(encode(chars_, StUTF8));
  const char* b = s.c_str();
  if (!s.empty() && s[0] == '+') ++b;
  Real v = 0.0f;
  auto [end, ec] = std::from_chars(b, s.c_str() + s.size(), v);
  bool bad = s.empty() || ec != std::errc() || end != s.c_str() + s.size();
  if (error) *error = bad ? TRUE : FALSE;
  return bad ? 0.0f : v;
}

void String::SetCString(const CHAR* text, LONG count, StringEncoding encoding) {
  chars_.clear();
  if (!text) return;
  // A negative count means the text ends at its zero byte; otherwise exactly count bytes are read.
  size_t n = count < 0 ? std::strlen(text) : size_t(count);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (encoding == StUTF8) {
    chars_ = decodeUtf8(bytes, n);
  } else {
    chars_.assign(bytes, bytes + n);
  }
}

// Leaves out the closing zero, so a buffer for GetCString needs one byte more.
LONG String::GetCStringLen(StringEncoding encoding) const { return LONG(encode(chars_, encoding).size()); }

LONG String::GetCString(CHAR* buffer, LONG max, StringEncoding encoding) const {
  if (!buffer || max <= 0) return 0;
  std::string out;
  for (char32_t c : chars_) {
    std::string one = encode(std::u32string(1, c), encoding);
    // Adds whole characters only, so no UTF-8 sequence is cut, and keeps a byte for the zero. With
    // max 3, "a" followed by U+20AC gives just "a", since 1 + 3 exceeds 2.
    if (out.size() + one.size() > size_t(max - 1)) break;
    out += one;
  }
  std::memcpy(buffer, out.data(), out.size());
  buffer[out.size()] = '\0';
  return LONG(out.size());
}
