// An XML document loaded from a file, for the readers of scene, material and settings documents: the root-element
// lookups and a save. Failures are ZorvanXMLDocExcep, whose messages name the file and, for a document that does
// not parse, TinyXML's line and column of the error.
#pragma once

#include <string>
#include <string_view>

#include <tinyxml.h>

class ZorvanXMLDocExcep {
 public:
  explicit ZorvanXMLDocExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

class ZorvanXMLDoc {
 public:
  // Loads and parses the file; throws ZorvanXMLDocExcep when it cannot be opened or does not parse.
  explicit ZorvanXMLDoc(const std::string& path);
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

  // TinyXML condenses runs of whitespace in element text by default, which would destroy multi-line shader code
  // and any value written with significant blanks. This turns condensing off for the whole process, once, from
  // whichever thread comes first. Every ZorvanXMLDoc calls it before parsing; code that parses with TinyXML
  // directly must call it first as well.
  static void keepTextWhiteSpace();

 private:
  // Refuses text nested too deeply for TinyXML's recursion, then parses it as TinyXML parses a file.
  void parse(std::string text);

  TiXmlDocument doc_;
  std::string path_;
};
