/*
 * Keeps each name in a heap block of its own, so copies never share bytes.
 */
#include "sdk/image/LayerName.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

LayerName& LayerName::operator=(const LayerName& other) {
  if (this != &other) assign(other.view());
  return *this;
}

LayerName::~LayerName() { std::free(block_); }

void LayerName::assign(std::string_view text) {
  Block* block = nullptr;
  if (!text.empty()) {
    block = static_cast<Block*>(std::malloc(offsetof(Block, bytes) + text.size()));
    if (block == nullptr) throw std::bad_alloc();
    block->size = text.size();
    std::memcpy(block->bytes, text.data(), text.size());
  }
  // Freed last, because text may point into the old block and a failed allocation must leave the
  // old name intact.
  std::free(block_);
  block_ = block;
}

std::string_view LayerName::view() const {
  return block_ ? std::string_view(block_->bytes, block_->size) : std::string_view();
}
