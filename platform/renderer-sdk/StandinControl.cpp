/*
 * Turns environment variables into the settings and requested failures the rest of the library
 * asks for, and appends the call log. Each query calls getenv anew and keeps nothing, so two calls
 * may answer differently. configuredDevices notes entries it can't parse through logCall, whose
 * mutex is the state shared here.
 */
#include "StandinControl.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ZorvanStandin {

namespace {

constexpr const char* defaultDevices = "1:Standin CUDA Device;2:Standin OpenCL Device";

std::mutex logMutex;

// A whole signed 32-bit decimal, nothing else.
bool parseKind(const std::string& text, int32_t& kind) {
  // strtol turns an empty text into 0 with end on the terminator, so without this test an entry
  // like ":Name" would pass as kind 0.
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  kind = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::vector<ConfiguredDevice> configuredDevices() {
  const char* setting = std::getenv("ZORVAN_STANDIN_GPU_DEVICES");
  const std::string_view text = setting ? setting : defaultDevices;
  std::vector<ConfiguredDevice> devices;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(";\n", start);
    // The last entry runs to the end of the text; start then becomes size + 1, which ends the
    // loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string entry(text.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    const size_t colon = entry.find(':');
    int32_t kind = 0;
    if (colon == std::string::npos || !parseKind(entry.substr(0, colon), kind)) {
      logCall({"ignored device entry '", entry, "'"});
      continue;
    }
    devices.push_back({entry.substr(colon + 1), kind});
  }
  return devices;
}

bool failureRequested(std::string_view failure) {
  const char* setting = std::getenv("ZORVAN_STANDIN_FAIL");
  if (!setting) return false;
  const std::string_view text = setting;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    // Whole entries are compared, spaces included: "createInstance:X" doesn't switch on
    // "createInstance".
    if (text.substr(start, end - start) == failure) return true;
    start = end + 1;
  }
  return false;
}

bool threadedMode() {
  const char* setting = std::getenv("ZORVAN_STANDIN_THREADS");
  return setting && std::string_view(setting) == "1";
}

bool pictureMode() {
  const char* setting = std::getenv("ZORVAN_STANDIN_PICTURE");
  return setting && std::string_view(setting) == "scene";
}

namespace {

// A count given in the variable, 0 when unset or not a count.
uint64_t countSetting(const char* name) {
  const char* setting = std::getenv(name);
  if (!setting || !*setting) return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(setting, &end, 10);
  // strtoull accepts a minus sign and wraps the value, so "-1" would otherwise become the largest
  // count.
  if (errno != 0 || *end != '\0' || setting[0] == '-') return 0;
  return value;
}

}  // namespace

uint64_t renderErrorAfterPasses() { return countSetting("ZORVAN_STANDIN_RENDER_ERROR_AFTER"); }

uint64_t tonemapPollsBeforeDone() { return countSetting("ZORVAN_STANDIN_TONEMAP_POLLS"); }

void logCall(std::initializer_list<std::string_view> pieces) noexcept {
  const char* path = std::getenv("ZORVAN_STANDIN_LOG");
  if (!path || !*path) return;
  try {
    std::string line;
    for (std::string_view piece : pieces) line += piece;
    line += '\n';
    // The line is complete before the lock is taken, and the file is opened and closed under it,
    // so lines from several threads don't mix.
    std::lock_guard<std::mutex> lock(logMutex);
    if (FILE* file = std::fopen(path, "a")) {
      std::fwrite(line.data(), 1, line.size(), file);
      std::fclose(file);
    }
  } catch (...) {
  }
}

}  // namespace ZorvanStandin
