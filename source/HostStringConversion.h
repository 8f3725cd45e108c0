// Text crossing between host Strings and the byte strings of the file system, TinyXML and the renderer SDK:
// UTF-8 on the byte side.
#pragma once

#include "c4d.h"
#include "utils/text/ZorvanString.h"

#include <string>

// The String's text as UTF-8.
std::string toStdString(const String& text);
std::string toStdString(const Filename& file);
// The String's UTF-8 bytes up to the first zero byte.
Zorvan::String toZorvanString(const String& text);
// A String from UTF-8 text.
String toHostString(const std::string& utf8);
// A String from text that should be UTF-8 but may have been written in the host's 8-bit encoding: valid
// UTF-8 is read as such, anything else byte by byte as 8-bit characters.
String toHostStringFromUtf8Or8Bit(const std::string& bytes);
// The number in decimal, as "%u" writes it.
String uintToString(ULONG value);
