#include "utils/ZorvanXMLDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "utils/Exception.h"
#include "utils/FileHandle.h"
#include "utils/FileReplacement.h"
#include "utils/StringUtils.h"
#include "utils/XMLPreScan.h"

namespace {

// Also done while the program loads, before any thread can be parsing, so that TinyXML parsing elsewhere in a
// program that links this file keeps text whitespace too.
const bool whiteSpaceKeptAtLoad = (ZorvanXMLDoc::keepTextWhiteSpace(), true);

// A FIFO would block the open and a directory reports a bogus size that TinyXML would allocate, so only regular
// files are read.
void requireRegularFileAtPath(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw ZorvanXMLDocExcep("Failed to open file '" + path + "'.");
}

void requireRegularFile(FILE* file, const std::string& path) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
    throw ZorvanXMLDocExcep("Failed to open file '" + path + "'.");
}

std::string systemErrorText(int error) { return std::generic_category().message(error); }

// TinyXML steps over a character as long as its lead byte claims (four bytes at most) before it looks for the
// text's end again, and looks at most a few bytes ahead of where it stands: the zero bytes after the text keep
// every such read inside the buffer, whatever the text holds.
constexpr size_t kZeroPadding = 16;

}  // namespace

void ZorvanXMLDoc::keepTextWhiteSpace() {
  static std::once_flag once;
  std::call_once(once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

ZorvanXMLDoc::ZorvanXMLDoc(const std::string& path) : path_(path) { parse(readFile(path)); }

ZorvanXMLDoc::ZorvanXMLDoc(FromText, const std::string& name, std::string_view text) : path_(name) {
  parse(std::string(text));
}

std::string ZorvanXMLDoc::readFile(const std::string& path) {
  requireRegularFileAtPath(path);
  FileHandle file;
  try {
    file.open(path, "rb");
  } catch (const Zorvan::Exception& e) {
    throw ZorvanXMLDocExcep(e.what());
  }
  requireRegularFile(file.getFile(), path);

  std::string text;
  char block[65536];
  size_t got;
  while ((got = fread(block, 1, sizeof block, file.getFile())) > 0) text.append(block, got);
  if (ferror(file.getFile()))
    throw ZorvanXMLDocExcep("Failed to open XML doc from path '" + path + "': " + systemErrorText(errno));
  return text;
}

std::string ZorvanXMLDoc::parseInto(TiXmlDocument& document, std::string text) {
  keepTextWhiteSpace();
  size_t kept = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      text[kept++] = '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      text[kept++] = text[i];
    }
  }
  text.resize(kept);
  std::string refusal = XMLPreScan::refusal(text);
  if (!refusal.empty()) return refusal;
  text.append(kZeroPadding, '\0');
  document.Clear();
  document.Parse(text.c_str());
  return {};
}

void ZorvanXMLDoc::parse(std::string text) {
  const std::string refusal = parseInto(doc_, std::move(text));
  if (!refusal.empty()) throw ZorvanXMLDocExcep("failed to load XML doc from path '" + path_ + "': " + refusal);
  if (doc_.Error())
    throw ZorvanXMLDocExcep("failed to load XML doc from path '" + path_ + "': " + doc_.ErrorDesc() + "  (Line " +
                            StringUtils::int32ToString(doc_.ErrorRow()) + ", column " +
                            StringUtils::int32ToString(doc_.ErrorCol()) + ".)");
}

ZorvanXMLDoc::~ZorvanXMLDoc() = default;

TiXmlElement* ZorvanXMLDoc::getRootElement() {
  TiXmlElement* const root = doc_.FirstChildElement();
  if (!root) throw ZorvanXMLDocExcep("Could not root element in file '" + path_ + "'.");
  return root;
}

TiXmlElement* ZorvanXMLDoc::getRootElementNamed(const std::string& name) {
  TiXmlElement* const root = doc_.FirstChildElement(name);
  if (!root) throw ZorvanXMLDocExcep("Could not find root '" + name + "' element in file '" + path_ + "'.");
  return root;
}

void ZorvanXMLDoc::saveDoc(const std::string& path) {
  FileReplacement replacement(path);
  if (!replacement.isOpen()) throw ZorvanXMLDocExcep("Failed to open file '" + path + "' for writing.");
  int writeError = 0;
  {
    FileHandle file;
    try {
      file.open(replacement.temporaryPath(), "wb");
    } catch (const Zorvan::Exception&) {
      throw ZorvanXMLDocExcep("Failed to open file '" + path + "' for writing.");
    }
    // The data must be on disk before the rename, or a crash could leave an empty document in place.
    errno = 0;
    const bool written =
        doc_.SaveFile(file.getFile()) && fflush(file.getFile()) == 0 && fsync(fileno(file.getFile())) == 0;
    if (!written) writeError = errno != 0 ? errno : EIO;
  }
  if (writeError == 0 && !replacement.commit()) writeError = errno;
  if (writeError != 0)
    throw ZorvanXMLDocExcep("Failed to save XML document to '" + path + "': " + systemErrorText(writeError));
}
