#include "tools/hostsim/ObjMaterialLibraries.h"

#include "utils/files/FileIO.h"
#include "utils/text/TerminalText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The bytes of a line kept to find its keyword and names: as much as a path takes.
constexpr size_t kLineStartKept = 4096;
// The missing libraries named one by one; those beyond are counted in one sentence.
constexpr size_t kLibrariesNamed = 10;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The text after "mtllib" on the line, without its surrounding blanks; empty for any other line.
std::string libraryText(const std::string& line) {
  size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  if (line.compare(at, 6, "mtllib") != 0 || (at + 6 < line.size() && !isBlank(line[at + 6]))) return std::string();
  at += 6;
  while (at < line.size() && isBlank(line[at])) ++at;
  size_t end = line.size();
  while (end > at && isBlank(line[end - 1])) --end;
  return line.substr(at, end - at);
}

// The names on an mtllib line: the blanks separate them, unless the whole text names a file (a name with a space).
std::vector<std::string> libraryNames(const std::string& text, const fs::path& folder) {
  std::error_code ec;
  if (text.find_first_of(" \t") == std::string::npos || fs::is_regular_file(folder / text, ec)) return {text};
  std::vector<std::string> names;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    if (end > at) names.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// The texts after "mtllib" of the file's mtllib lines, each once, in the order of their first line; lines end at
// LF, CR or both.
std::vector<std::string> libraryLines(std::FILE* file) {
  std::vector<std::string> texts;
  std::set<std::string> seen;
  std::string line;
  auto endLine = [&] {
    if (std::string text = libraryText(line); !text.empty() && seen.insert(text).second)
      texts.push_back(std::move(text));
    line.clear();
  };
  char chunk[1 << 16];
  for (size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    const char* const end = chunk + count;
    const char* nextCr = nullptr;
    for (const char* p = chunk; p < end;) {
      if (!nextCr || nextCr < p) {
        nextCr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (!nextCr) nextCr = end;
      }
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      const char* stop = std::min(lf ? lf : end, nextCr);
      if (line.size() < kLineStartKept) line.append(p, std::min(size_t(stop - p), kLineStartKept - line.size()));
      if (stop == end) break;
      endLine();
      p = stop + 1;
    }
  }
  endLine();
  return texts;
}

}  // namespace

std::vector<std::string> missingMaterialLibraries(const std::string& objPath) {
  std::FILE* file = FileIO::openRegularFileForReading(objPath);
  if (!file) return {};
  const std::vector<std::string> texts = libraryLines(file);
  std::fclose(file);
  const fs::path folder = fs::path(objPath).parent_path();
  std::vector<std::string> missing;
  std::set<std::string> named;
  uint64_t unsaid = 0;
  for (const std::string& text : texts)
    for (const std::string& name : libraryNames(text, folder)) {
      if (!named.insert(name).second) continue;
      const std::string path = (folder / name).string();
      std::error_code ec;
      const fs::file_status status = fs::status(path, ec);
      std::string why;
      if (status.type() == fs::file_type::not_found)
        why = "no such file";
      else if (ec)
        why = ec.message();
      else if (fs::is_directory(status))
        why = "it is a folder";
      if (why.empty()) continue;
      if (missing.size() == kLibrariesNamed) {
        ++unsaid;
        continue;
      }
      missing.push_back("'" + objPath + "' names the material library '" + escapeForTerminal(name) +
                        "', which is missing ('" + escapeForTerminal(path) + "': " + why + ")");
    }
  if (unsaid > 0)
    missing.push_back(
        "'" + objPath + "' names " + std::to_string(unsaid) +
        (unsaid == 1 ? " more material library that is missing" : " more material libraries that are missing"));
  return missing;
}
