// What must keep an XML text from TinyXML, found by one walk over the text before TinyXML parses it.
//
// - elements nested too deeply: TinyXML parses and frees elements recursively, so a hostile document nested
//   deeply enough would overflow the stack;
// - an element with a great many attributes: TinyXML compares each new attribute's name with all before it;
// - more elements or attributes than the text's bytes can hold in earnest: TinyXML's tree takes about 240 bytes
//   an element and 130 an attribute, however short the markup that makes them;
// - a character reference that does not end with ';' inside its text or value: TinyXML reads it up to the next
//   ';' wherever that is, over markup;
// - in text TinyXML reads as UTF-8, a multi-byte sequence cut off before its last byte: TinyXML steps over as
//   many bytes as the lead byte claims, past markup and past the end of the text.
#pragma once

#include <string>
#include <string_view>

namespace XMLPreScan {

// The deepest nesting any of our readers accepts; real documents stay below twenty levels.
inline constexpr unsigned maxDepth = 256;
// The most attributes one element may have; no element of ours has more than a handful.
inline constexpr unsigned maxAttributes = 256;
// A text holds at most one element for every 8 bytes and one attribute for every 16 bytes, besides the first 4,096
// of each: TinyXML's tree then takes at most about 30 times the text for its elements and 8 times for its
// attributes. Our documents have an element for every 25 bytes or more; an embedded mesh's vertex element holds a
// few attributes of 15 bytes and more each.
inline constexpr unsigned bytesPerElement = 8;
inline constexpr unsigned bytesPerAttribute = 16;
inline constexpr unsigned freeElementsAndAttributes = 4096;

struct Limits {
  unsigned depth = maxDepth;
  unsigned attributes = maxAttributes;
  unsigned bytesPerElement = XMLPreScan::bytesPerElement;
  unsigned bytesPerAttribute = XMLPreScan::bytesPerAttribute;
};

// Empty when TinyXML can parse text within the limits; otherwise why not, as a sentence. The markup is followed
// the way TinyXML reads it, and text counts as UTF-8 from where TinyXML would take it so (a byte order mark, or
// a declaration at the top naming no encoding or UTF-8). Where the text is malformed or unusual enough that the
// reading could differ, every '<' that remains counts as one more level and every '=' as one more attribute of
// one element, so the answer errs only towards refusing, and says where the markup could not be followed. Where
// TinyXML's parse ends with an error of its own (a quote inside an unquoted attribute value), nothing after it
// counts.
std::string refusal(std::string_view text, const Limits& limits = {});

}  // namespace XMLPreScan
