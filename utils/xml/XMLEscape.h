// Text escaping for XML written by hand.
//
// Element text that an XML reader gives back byte for byte, and CDATA sections that cannot be ended early by their own
// contents.
#pragma once

#include <string>
#include <string_view>

namespace XMLEscape {

// '&' '<' '>' '"' and the apostrophe become entities, bytes 0 to 31 become "&#xHH;" references, every other byte
// (UTF-8 sequences included) stays. A well-formed hexadecimal character reference ("&#x", hex digits, ';') in the
// text is kept as it stands, so callers can put such references in on purpose; any other '&' becomes "&amp;".
std::string escapeText(std::string_view text);
void appendEscapedText(std::string& out, std::string_view text);
// True when escaping leaves the text as it is (no byte that gets an entity or a reference).
bool isPlainText(std::string_view text);

// "<![CDATA[" value "]]>". Each "]]>" inside the value is split across two sections ("]]]]><![CDATA[>"), so the
// reader joins the pieces back into the original value.
std::string cdataSection(std::string_view value);
void appendCDATASection(std::string& out, std::string_view value);

}  // namespace XMLEscape
