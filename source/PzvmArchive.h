// Packed material archives (".pzvm", ZIP files): unpacking one and finding the material file (".zvm") in it.
#pragma once

#include "platform/host/Filename.h"

#include <cstdint>

// Limits of what an archive may unpack to.
struct PzvmLimits {
  std::uint64_t maxEntries = 10000;
  std::uint64_t maxTotalBytes = std::uint64_t(2) << 30;
};

// Unpacks the archive into the destination folder (created when missing), prints the name of each entry of
// that folder on the console as it looks through it, and returns the path of the first ".zvm" file there;
// an empty file name when there is none. An archive with an entry whose path is absolute or leads outside
// the destination, or that has more entries or declares more bytes than the limits allow, is refused as a
// whole: nothing of it is written and the result is empty. Entries that unpack to more bytes than the limit,
// whatever they declared, end the unpacking there, also with an empty result, and everything the unpacking had
// written (files and the folders it made) is removed again. Symbolic links in the archive are skipped; the
// material file found is a regular file, never a folder or a link of that name.
Filename unpackPzvmArchive(const Filename& archive, const Filename& destination,
                           const PzvmLimits& limits = PzvmLimits());
