// An XML document loaded from a file, for the readers of scene, material and settings documents.
//
// The root-element lookups and a save. Failures are ZorvanXMLDocExcep, whose messages name the file and, for a document
// that does not parse, TinyXML's line and column of the error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <tinyxml.h>

#include "utils/files/FileContents.h"

class ZorvanXMLDocExcep {
 public:
  explicit ZorvanXMLDocExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

class ZorvanXMLDoc {
 public:
  // Loads and parses the file, read as readFile reads it; throws ZorvanXMLDocExcep when it cannot be read or does
  // not parse.
  explicit ZorvanXMLDoc(const std::string& path);
  explicit ZorvanXMLDoc(OpenedFile file);
  // Parses a document held in memory; name stands for the path in messages.
  struct FromText {};
  ZorvanXMLDoc(FromText, const std::string& name, std::string_view text);
  ~ZorvanXMLDoc();
  ZorvanXMLDoc(const ZorvanXMLDoc&) = delete;
  ZorvanXMLDoc& operator=(const ZorvanXMLDoc&) = delete;

  // The elements handed out live as long as this document.
  TiXmlElement* getRootElement();
  TiXmlElement* getRootElementNamed(const std::string& name);

  // Writes the document to a temporary file beside path and renames it into place, so a failed save leaves an
  // existing file at path as it was.
  void saveDoc(const std::string& path);

  // Hands text to TinyXML the one way every reader of ours may: refused before TinyXML sees it when the pre-scan
  // finds a reason (the returned sentence; document stays as it was), else parsed in place of the document's
  // content with line ends made single line feeds, as TinyXML's own file loading makes them, and followed by zero
  // bytes, so that no step TinyXML takes over a malformed character can leave the buffer. An empty result means
  // TinyXML parsed it; its own verdict is then in document.Error().
  static std::string parseInto(TiXmlDocument& document, std::string text);
  // The whole content of a regular file, read up to the size it gave when opened. Throws ZorvanXMLDocExcep
  // naming the path when it cannot be opened or read, when the text and the tree parsed from it cannot fit in the
  // memory the process may use (refused before anything is read), or when the file yields more than its size.
  static std::string readFile(const std::string& path);
  static std::string readFile(OpenedFile file);

  // TinyXML condenses runs of whitespace in element text by default, which would destroy multi-line shader code
  // and any value written with significant blanks. This turns condensing off for the whole process, once, from
  // whichever thread comes first. parseInto calls it before parsing; test code that parses with TinyXML
  // directly must call it first as well.
  static void keepTextWhiteSpace();

 private:
  // parseInto, with every failure thrown.
  void parse(std::string text);

  TiXmlDocument doc_;
  std::string path_;
};
