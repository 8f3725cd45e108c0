// How deeply the elements of an XML text nest, found before TinyXML parses it: TinyXML parses and frees elements
// recursively, so a hostile document nested deeply enough would overflow the stack.
#pragma once

#include <string_view>

namespace XMLNesting {

// The deepest nesting any of our readers accepts; real documents stay below twenty levels.
inline constexpr unsigned maxDepth = 256;

// True when TinyXML cannot nest deeper than limit elements while parsing text. The markup is followed the way
// TinyXML reads it; where it is malformed or unusual enough that the reading could differ, every '<' that
// remains is counted as one more level, so the answer errs only towards refusing.
bool nestsWithin(std::string_view text, unsigned limit);

}  // namespace XMLNesting
