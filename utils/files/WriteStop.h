// A stop asked for while files are written, which ends a long write within a slice of bytes.
//
// Once it is asked, every write through FileIO::writeAll fails with ECANCELED before its next slice of bytes, and the
// writer abandons its file as it abandons one on a full disk. Nothing in the plug-in asks for it; a command-line host
// that is told to stop (Ctrl-C) does.
#pragma once

#include <cstddef>

namespace WriteStop {

// The most bytes one system call of writeAll writes between two looks at the stop.
inline constexpr std::size_t kSliceBytes = std::size_t(8) << 20;

// Asks every write in hand and to come to stop; safe from any thread. There is no taking it back.
void request();
bool requested();

}  // namespace WriteStop
