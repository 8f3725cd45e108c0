/*
 * Turns host file names into UTF-8 paths, mapping names that begin with the preset scheme into the
 * library folder. That folder is shared between threads and is read and set under presetMutex.
 */
#include "platform/host/HostPath.h"

#include <mutex>
#include <vector>

namespace {

constexpr char presetScheme[] = "preset://";

std::mutex& presetMutex() {
  static std::mutex m;
  return m;
}

std::string& presetLibrary() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string HostUtf8(const String& text) {
  // One byte more than the text holds the terminator, so empty text still has a buffer.
  LONG len = text.GetCStringLen(StUTF8);
  std::vector<CHAR> buf(size_t(len) + 1, 0);
  text.GetCString(buf.data(), len + 1, StUTF8);
  return std::string(buf.data(), size_t(len));
}

std::string HostPath(const Filename& file) {
  std::string path = HostUtf8(file.GetString());
  if (path.rfind(presetScheme, 0) != 0) return path;
  std::lock_guard<std::mutex> lock(presetMutex());
  if (presetLibrary().empty()) return std::string();
  // Inside the library either slash separates folders.
  std::string inside = path.substr(sizeof presetScheme - 1);
  // With the library at /lib, the inner name a\b.png gives /lib/a/b.png.
  for (char& ch : inside)
    if (ch == '\\') ch = '/';
  return presetLibrary() + "/" + inside;
}

void HostSetPresetLibrary(const std::string& folder) {
  std::lock_guard<std::mutex> lock(presetMutex());
  presetLibrary() = folder;
}
