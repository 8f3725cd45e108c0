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
#include "utils/XMLNesting.h"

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

}  // namespace

void ZorvanXMLDoc::keepTextWhiteSpace() {
  static std::once_flag once;
  std::call_once(once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

ZorvanXMLDoc::ZorvanXMLDoc(const std::string& path) : path_(path) {
  keepTextWhiteSpace();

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
  parse(std::move(text));
}

ZorvanXMLDoc::ZorvanXMLDoc(FromText, const std::string& name, std::string_view text) : path_(name) {
  keepTextWhiteSpace();
  parse(std::string(text));
}

void ZorvanXMLDoc::parse(std::string text) {
  if (!XMLNesting::nestsWithin(text, XMLNesting::maxDepth))
    throw ZorvanXMLDocExcep("failed to load XML doc from path '" + path_ + "': Elements nest deeper than " +
                            StringUtils::uInt32ToString(XMLNesting::maxDepth) + " levels.");
  // Line ends become single line feeds, as TinyXML's own file loading makes them, so rows count the same.
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      normalised += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      normalised += text[i];
    }
  }
  doc_.Parse(normalised.c_str());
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
