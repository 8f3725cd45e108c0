// Text from documents, paths and other programs made safe to print on a terminal.
//
// What it shows is the text, and nothing in it can move the cursor, change colours or start a line of its own.
#pragma once

#include <string>
#include <string_view>

// Each control character (bytes 0 to 31, 127, and U+0080 to U+009F) becomes a visible escape: "\n", "\r" and "\t"
// for those three, "\xHH" for the other bytes, "\u00HH" for the code points above 127; each byte that is not part
// of a valid UTF-8 sequence becomes "\xHH". Everything else stays, backslashes too, so that text escaped once
// comes through a second escaping unchanged.
std::string escapeForTerminal(std::string_view text);
