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

// The bytes of a line kept to find its keyword and names: as much as a path takes. A longer mtllib line cannot be
// one name; its names are read on from there, each kept up to this length too.
constexpr size_t kLineStartKept = 4096;
// The missing libraries named one by one; those beyond are counted in one sentence.
constexpr size_t kLibrariesNamed = 10;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where the text after "mtllib" starts on the line, past its blanks; npos for any other line.
size_t libraryTextStart(const std::string& line) {
  size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  if (line.compare(at, 6, "mtllib") != 0 || (at + 6 < line.size() && !isBlank(line[at + 6]))) return std::string::npos;
  at += 6;
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

// The names of the file's mtllib lines, each once, in the order they are first named. The blanks on a line separate
// its names, unless the whole text names a file (a name with a space); lines end at LF, CR or both.
class LibraryNames {
 public:
  explicit LibraryNames(fs::path folder) : folder_(std::move(folder)) {}

  // The next bytes of the current line, none of them a line end.
  void append(const char* p, const char* end) {
    if (skipping_) return;
    if (!splitting_) {
      const size_t taken = std::min(size_t(end - p), kLineStartKept - line_.size());
      line_.append(p, taken);
      p += taken;
      if (p == end) return;
      // The line goes on beyond what a path can take: split what is kept, then the rest as it comes.
      const size_t at = libraryTextStart(line_);
      const bool keywordGoesOn = at == line_.size() && !isBlank(line_.back()) && !isBlank(*p);
      if (at == std::string::npos || keywordGoesOn) {
        skipping_ = true;
        return;
      }
      splitting_ = true;
      splitInto(line_.data() + at, line_.data() + line_.size());
    }
    splitInto(p, end);
  }

  void endLine() {
    if (const size_t at = splitting_ ? std::string::npos : libraryTextStart(line_); at != std::string::npos) {
      size_t end = line_.size();
      while (end > at && isBlank(line_[end - 1])) --end;
      const std::string text = line_.substr(at, end - at);
      std::error_code ec;
      if (text.find_first_of(" \t") == std::string::npos || fs::is_regular_file(folder_ / text, ec))
        addName(text);
      else
        splitInto(text.data(), text.data() + text.size());
    }
    addName(std::move(name_));
    line_.clear();
    splitting_ = skipping_ = false;
  }

  std::vector<std::string> names;

 private:
  void splitInto(const char* p, const char* end) {
    for (; p < end; ++p) {
      if (isBlank(*p))
        addName(std::move(name_));
      else if (name_.size() < kLineStartKept)
        name_ += *p;
    }
  }

  void addName(std::string name) {
    name_.clear();
    if (!name.empty() && seen_.insert(name).second) names.push_back(std::move(name));
  }

  const fs::path folder_;
  std::set<std::string> seen_;
  std::string line_;  // the start of the current line
  std::string name_;  // the name being read, on a line being split
  bool splitting_ = false;
  bool skipping_ = false;
};

// Reads the file through, handing each line's bytes to the names.
void readLines(std::FILE* file, LibraryNames& names) {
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
      names.append(p, stop);
      if (stop == end) break;
      names.endLine();
      p = stop + 1;
    }
  }
  names.endLine();
}

}  // namespace

std::vector<std::string> missingMaterialLibraries(const std::string& objPath) {
  std::FILE* file = FileIO::openRegularFileForReading(objPath);
  if (!file) return {};
  const fs::path folder = fs::path(objPath).parent_path();
  LibraryNames named(folder);
  readLines(file, named);
  std::fclose(file);
  std::vector<std::string> missing;
  uint64_t unsaid = 0;
  for (const std::string& name : named.names) {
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
