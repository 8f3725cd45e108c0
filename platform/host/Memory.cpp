#include "platform/host/Memory.h"

#include "utils/memory/LargeArrayMemory.h"

#include <cstring>

namespace {

// The block itself lies in front of the memory handed out, so that hostFree gives it back as it was made.
constexpr std::size_t blockHeader = 32;
static_assert(sizeof(LargeArrayMemory::Block) <= blockHeader && alignof(std::max_align_t) <= blockHeader);

}  // namespace

void* hostAllocateForOverwrite(std::size_t bytes) {
  const LargeArrayMemory::Block block = LargeArrayMemory::allocateForOverwrite(blockHeader + bytes);
  std::memcpy(block.data, &block, sizeof block);
  return static_cast<unsigned char*>(block.data) + blockHeader;
}

void hostFree(void* memory) {
  if (!memory) return;
  LargeArrayMemory::Block block;
  std::memcpy(&block, static_cast<unsigned char*>(memory) - blockHeader, sizeof block);
  LargeArrayMemory::release(block);
}
