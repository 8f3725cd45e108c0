/*
 * Moves whole TinyXML documents between memory and disk. Saving streams into a replacement file
 * that takes the target's place only at commit; loading turns a refusal thrown by the parser
 * helper into a plain false.
 */
#include "source/XmlDocumentFiles.h"

#include "utils/files/FileReplacement.h"
#include "utils/xml/ZorvanXMLDoc.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

bool saveXmlDocument(const TiXmlDocument& document, const std::string& path, std::string* whyNot) {
  FileReplacement replacement(path);
  const bool saved = [&replacement, &document] {
    if (!replacement.isOpen()) return false;
    const int descriptor = replacement.takeDescriptor();
    FILE* file = fdopen(descriptor, "w");
    if (!file) {
      replacement.writeFailed(errno);
      ::close(descriptor);
      return false;
    }
    // Cleared so that a failure reported below does not carry an errno left by an earlier call.
    errno = 0;
    document.SaveFile(file);
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    if (!written) replacement.writeFailed(errno);
    // Closing also runs after a failed flush, to release the stream; its own error is reported
    // only when none came before.
    if (std::fclose(file) != 0 && written) {
      replacement.writeFailed(errno);
      written = false;
    }
    return written && replacement.commit();
  }();
  if (!saved && whyNot) *whyNot = replacement.reason();
  return saved;
}

bool loadXmlDocument(TiXmlDocument& document, const std::string& path) {
  try {
    return ZorvanXMLDoc::parseInto(document, ZorvanXMLDoc::readFile(path)).empty();
  } catch (const ZorvanXMLDocExcep&) {
    return false;
  }
}
