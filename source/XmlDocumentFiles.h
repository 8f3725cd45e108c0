// Storing the plug-in's own small XML documents (settings file, render queue, IES preview scene): a whole
// TinyXML document saved to and loaded from a path.
#pragma once

#include <string>

#include <tinyxml.h>

// Prints the document (with a UTF-8 byte-order mark only when the document asks for one) into a temporary
// file beside path and renames it into place. false, with an existing file at path left as it was, when the
// file cannot be written completely; why, when whyNot is given (the refusal or the system's reason).
bool saveXmlDocument(const TiXmlDocument& document, const std::string& path, std::string* whyNot = nullptr);
// Replaces the document's content with the parsed file. false only when the file cannot be opened or is refused
// before parsing (see ZorvanXMLDoc::parseInto): a parse error leaves whatever the parser kept, and the caller
// finds fewer nodes than it expects.
bool loadXmlDocument(TiXmlDocument& document, const std::string& path);
