/*
 * Both overloads edit the text in place and resume behind what they inserted, so replacing "a"
 * with "aa" comes to an end.
 */
#include "source/TextReplacement.h"

void replaceAll(std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty()) return;
  for (size_t pos = text.find(search); pos != std::string::npos; pos = text.find(search, pos + replacement.size())) {
    text.replace(pos, search.size(), replacement);
  }
}

void replaceAll(String& text, const String& search, const String& replacement) {
  if (search.GetLength() == 0) return;
  LONG pos = 0;
  // FindFirst starts at pos and, on a match, writes its position back there.
  while (text.FindFirst(search, &pos, pos)) {
    text.Delete(pos, search.GetLength());
    text.Insert(pos, replacement);
    pos += replacement.GetLength();
  }
}
