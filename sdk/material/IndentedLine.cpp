/*
 * Builds a line from tabs, text and a line feed; the shader variant first composes its whole text
 * in a string and then takes the same path.
 */
#include "sdk/material/IndentedLine.h"

#include "utils/xml/XMLEscape.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

void writeIndentedLine(OStream& stream, unsigned depth, std::string_view text) {
  stream.appendTabs(depth);
  stream.append(text);
  stream.append('\n');
}

void writeShaderCodeLine(OStream& stream, unsigned depth, std::string_view code) {
  std::string text = "<shader>";
  XMLEscape::appendCDATASection(text, code);
  text += "</shader>";
  writeIndentedLine(stream, depth, text);
}

}  // namespace Zorvan
