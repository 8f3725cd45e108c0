// Building the plug-in's own small XML documents (settings file, render queue, IES preview scene) with TinyXML:
// typed elements, each appended holding one text node, comments and includes.
#pragma once

#include "c4d.h"

#include <string>

#include <tinyxml.h>

void addXmlTextElement(const std::string& name, const std::string& text, TiXmlNode* parent);
// "%i".
void addXmlIntElement(const std::string& name, int value, TiXmlNode* parent);
// "%08f %08f %08f" of x, y, z; with swapYZ of x, z, y.
void addXmlVectorElement(const std::string& name, const Vector& value, TiXmlNode* parent, bool swapYZ);
// "%08f": six decimals, at least eight characters.
void addXmlFloatElement(const std::string& name, TiXmlNode* parent, float value);
// "true" or "false".
void addXmlBoolElement(const std::string& name, bool value, TiXmlNode* parent);
// The String as UTF-8.
void addXmlStringElement(const std::string& name, const String& value, TiXmlNode* parent);
void addXmlComment(const std::string& text, TiXmlNode* parent);
void addXmlHostComment(const String& text, TiXmlNode* parent);
// An element "include" holding a text element "pathname" with the path.
void addXmlInclude(const Filename& path, TiXmlNode* parent);

// The "%08f" text of a float widened to double, independent of the process locale.
std::string formatXmlFloat(float value);
