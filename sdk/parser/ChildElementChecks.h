// The two checks of an element's children shared by the value readers and the parser core, which report the same
// messages under their own exception classes.
#pragma once

#include <tinyxml.h>

#include "sdk/parser/SceneParseUtils.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan::ChildElementChecks {

// The first child element whose name is not in names, or null.
const TiXmlElement* firstNotAllowed(const TiXmlElement& element, ElementNames names);
// The first child element whose name is in neither list, or null.
const TiXmlElement* firstNotAllowed(const TiXmlElement& element, ElementNames names, ElementNames moreNames);

// "Found unexpected element '<child>'." and the parent's location text.
String unexpectedElementMessage(const TiXmlElement& child, const TiXmlElement& parent);

// Empty when the element holds exactly one child element and its name is in names; otherwise the message that
// says what is wrong.
String notExactlyOneOfMessage(const TiXmlElement& element, ElementNames names);

}  // namespace Zorvan::ChildElementChecks
