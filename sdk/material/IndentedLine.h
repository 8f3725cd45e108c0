// One line of a material-model element that the scene's element writers have no shape for (number runs, bare
// values, code sections): depth TABs, the text, a line feed, handed to the stream in one piece.
#pragma once

#include <string>
#include <string_view>

#include "utils/streams/OStream.h"

namespace Zorvan {

void writeIndentedLine(OStream& stream, unsigned depth, std::string_view text);

// depth TABs, "<shader>", the code in a CDATA section, "</shader>" and a line feed. The code is written as it
// stands, except that each "]]>" in it is split across two sections so the code cannot end its section early;
// an XML reader joins the sections back into the original code.
void writeShaderCodeLine(OStream& stream, unsigned depth, std::string_view code);

}  // namespace Zorvan
