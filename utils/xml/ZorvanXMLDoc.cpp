#include "utils/xml/ZorvanXMLDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/system/MemoryRoom.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/XMLPreScan.h"

namespace {

// Also done while the program loads, before any thread can be parsing, so that TinyXML parsing elsewhere in a
// program that links this file keeps text whitespace too.
const bool whiteSpaceKeptAtLoad = (ZorvanXMLDoc::keepTextWhiteSpace(), true);

// TinyXML steps over a character as long as its lead byte claims (four bytes at most) before it looks for the
// text's end again, and looks at most a few bytes ahead of where it stands: the zero bytes after the text keep
// every such read inside the buffer, whatever the text holds.
constexpr size_t kZeroPadding = 16;

}  // namespace

void ZorvanXMLDoc::keepTextWhiteSpace() {
  static std::once_flag once;
  std::call_once(once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

ZorvanXMLDoc::ZorvanXMLDoc(const std::string& path) : ZorvanXMLDoc(OpenedFile(path)) {}

ZorvanXMLDoc::ZorvanXMLDoc(OpenedFile file) : path_(file.path()) { parse(readFile(std::move(file))); }

ZorvanXMLDoc::ZorvanXMLDoc(FromText, const std::string& name, std::string_view text) : path_(name) {
  parse(std::string(text));
}

std::string ZorvanXMLDoc::readFile(const std::string& path) { return readFile(OpenedFile(path)); }

std::string ZorvanXMLDoc::readFile(OpenedFile opened) {
  // Opened without blocking and checked as opened: a FIFO would hold the reader, and a folder reports a bogus size.
  const std::string& path = opened.path();
  if (!opened.isOpen()) throw ZorvanXMLDocExcep("Failed to open file '" + path + "': " + opened.whyNot() + ".");
  const uint64_t size = opened.size();
  // The text is held once more as the tree parsed from it.
  if (const std::string why = whyNotInMemory(size, "the tree parsed from them"); !why.empty())
    throw ZorvanXMLDocExcep("Refused to read '" + path + "': " + why + ".");

  // At most the size the file gave when opened, and all of it: a file that yields more (one of the system's files
  // that report no size and never end, or one that grows while it is read) is refused instead of being read without
  // end, and one that yields less is refused instead of being parsed as cut.
  std::string text;
  text.reserve(static_cast<size_t>(size) + kZeroPadding);
  text.resize(static_cast<size_t>(size));
  const WholeRead read = readWholeFile(opened, text.data());
  switch (read.outcome) {
    case WholeRead::Outcome::Whole:
      return text;
    case WholeRead::Outcome::Failed:
      throw ZorvanXMLDocExcep("Failed to open XML doc from path '" + path + "': " + FileIO::systemReason(read.error));
    case WholeRead::Outcome::Shorter:
      throw ZorvanXMLDocExcep("Failed to read '" + path + "': it changed while it was read.");
    case WholeRead::Outcome::Longer:
      break;
  }
  throw ZorvanXMLDocExcep("Failed to read '" + path + "': it holds more than the " + StringUtils::uInt64ToString(size) +
                          " bytes its size says.");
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
  if (!root) throw ZorvanXMLDocExcep("Could not find a root element in file '" + path_ + "'.");
  return root;
}

TiXmlElement* ZorvanXMLDoc::getRootElementNamed(const std::string& name) {
  TiXmlElement* const root = doc_.FirstChildElement(name);
  if (!root) throw ZorvanXMLDocExcep("Could not find root '" + name + "' element in file '" + path_ + "'.");
  return root;
}

void ZorvanXMLDoc::saveDoc(const std::string& path) {
  FileReplacement replacement(path);
  if (!replacement.isOpen())
    throw ZorvanXMLDocExcep("Failed to open file '" + path + "' for writing: " + replacement.reason() + ".");
  const int descriptor = replacement.takeDescriptor();
  FILE* const file = fdopen(descriptor, "wb");
  if (!file) {
    const int error = errno;
    ::close(descriptor);
    throw ZorvanXMLDocExcep("Failed to open file '" + path + "' for writing: " + FileIO::systemReason(error) + ".");
  }
  // The data must be on disk before the rename, or a crash could leave an empty document in place.
  errno = 0;
  const bool written = doc_.SaveFile(file) && fflush(file) == 0 && fsync(fileno(file)) == 0;
  int writeError = written ? 0 : (errno != 0 ? errno : EIO);
  if (fclose(file) != 0 && writeError == 0) writeError = errno;
  if (writeError != 0) replacement.writeFailed(writeError);
  if (writeError != 0 || !replacement.commit())
    throw ZorvanXMLDocExcep("Failed to save XML document to '" + path + "': " + replacement.reason());
}
