// Packed material archives (".pzvm", ZIP files): unpacking one and finding the material file (".zvm") in it.
#pragma once

#include "c4d.h"

#include <cstdint>
#include <string>

// The bytes free for an ordinary user on the disk that holds the folder.
std::uint64_t freeBytesOnDiskOf(const std::string& folder);

// Limits of what an archive may unpack to.
struct PzvmLimits {
  std::uint64_t maxEntries = 10000;
  std::uint64_t maxTotalBytes = std::uint64_t(2) << 30;
  // An archive may also fill at most half of what is free on the disk it unpacks to, as this tells.
  std::uint64_t (*freeBytes)(const std::string& folder) = freeBytesOnDiskOf;
};

struct PzvmUnpacking {
  Filename folder;        // the folder made for the archive; empty when it was refused or held no material file
  Filename materialFile;  // the first ".zvm" file in that folder; empty when there is none
  std::string refusal;    // why the archive was refused, naming the entry where one is to blame; else empty
};

// Unpacks the archive into a new folder of its own at destination (its parents made when missing), or, when
// something stands there already, at destination + "-2", "-3" and so on: never into a folder that existed
// before. Prints the name of each entry of that folder on the console as it looks through it, and gives the
// path of the first ".zvm" file there.
//
// The archive is refused as a whole, with the reason, when it is no regular file or no ZIP archive, holds more
// entries than the limit, has an entry whose path is absolute or leads outside the folder, or declares more
// bytes than the limits and the free space allow; all of that is checked before anything is written. It is
// also refused when an entry cannot be read (a wrong checksum among others) or written, clashes with an earlier
// one, or holds more bytes than it declares; then everything the unpacking wrote (its files, its folder and the
// parents it made) is removed again, and nothing else; so it is when the archive holds no material file. Symbolic
// links in the archive are skipped; the material
// file found is a regular file, never a folder of that name.
PzvmUnpacking unpackPzvmArchive(const Filename& archive, const Filename& destination,
                                const PzvmLimits& limits = PzvmLimits());
