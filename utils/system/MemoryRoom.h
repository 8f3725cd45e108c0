// Whether a file read whole fits in the memory the process may use: judged by its size before a byte of it is read,
// so that a file too large for the memory is refused at once instead of being read until the memory runs out.
#pragma once

#include <cstdint>
#include <string>

// Why bytes read whole cannot fit in the memory the process may use (PlatformUtils::getMemoryTheProcessMayUse):
// "its N bytes cannot fit in the R bytes of memory this process may use", or with heldWith, what is held beside
// them and taken to be as large ("its N bytes and the tree parsed from them cannot fit ..."). Empty when they fit.
std::string whyNotInMemory(uint64_t bytes, const char* heldWith = nullptr);
