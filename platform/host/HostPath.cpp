#include "platform/host/HostPath.h"

#include <vector>

std::string HostUtf8(const String& text) {
  LONG len = text.GetCStringLen(STRING_ENCODING_UTF8);
  std::vector<CHAR> buf(size_t(len) + 1, 0);
  text.GetCString(buf.data(), len + 1, STRING_ENCODING_UTF8);
  return std::string(buf.data(), size_t(len));
}

std::string HostPath(const Filename& file) { return HostUtf8(file.GetString()); }
