// How a file hostsim was handed starts, so that a reader's refusal of it can be said in the user's words: an empty
// file, an XML document, UTF-16 text, or something else (a model file given as a scene, say).
#pragma once

#include <string>

enum class FileStart { unreadable, empty, xml, utf16, other };

// Looks at the first bytes of the regular file at path (a UTF-8 byte-order mark and blanks skipped); unreadable
// when it cannot be opened as one, or a read of it fails, and the reader's own message then says why.
FileStart howFileStarts(const std::string& path);
// The same, with why it is unreadable: the system's reason ("Input/output error") or what stands there.
FileStart howFileStarts(const std::string& path, std::string& whyUnreadable);
