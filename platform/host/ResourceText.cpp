/*
 * Splits a line into words and reads whole words as numbers, without touching any file or shared
 * state. A number counts only if the entire word is used, so "12a" gives no value.
 */
#include "platform/host/ResourceText.h"

#include <charconv>

bool ResourceWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
    } else if (line[i] == '"') {
      std::string w;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // The character after a backslash is taken as it is, so \" does not end the word.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        w += line[i];
      }
      // Words found before the open quote stay in the list.
      if (i >= line.size()) return false;
      ++i;
      words.push_back(w);
    } else {
      // A quote inside an unquoted word is an ordinary character: a"b c" gives a"b and c".
      size_t b = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      words.push_back(line.substr(b, i - b));
    }
  }
  return true;
}

std::optional<LONG> ResourceLong(const std::string& word) {
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* begin = word.data() + (hex ? 2 : 0);
  const char* end = word.data() + word.size();
  if (hex) {
    ULONG bits = 0;
    auto [stop, ec] = std::from_chars(begin, end, bits, 16);
    if (ec != std::errc() || stop != end) return std::nullopt;
    // Keeps the bit pattern: with a 32-bit LONG, 0xFFFFFFFF gives -1.
    return LONG(bits);
  }
  LONG v = 0;
  auto [stop, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || stop != end) return std::nullopt;
  return v;
}

std::optional<Real> ResourceReal(const std::string& word) {
  Real v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return v;
}
