// The name of a light layer as the master buffer's layer record holds it: one pointer wide (the record leaves 8
// bytes for it, less than a std::string takes here). It points to a heap block of the length and the bytes;
// null means the empty name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class LayerName {
 public:
  LayerName() = default;
  explicit LayerName(std::string_view text) { assign(text); }
  LayerName(const LayerName& other) { assign(other.view()); }
  LayerName& operator=(const LayerName& other);
  ~LayerName();

  void assign(std::string_view text);
  std::string_view view() const;
  std::string str() const { return std::string(view()); }
  bool empty() const { return block_ == nullptr; }

 private:
  struct Block {
    uint64_t size;
    char bytes[1];
  };

  Block* block_ = nullptr;
};

static_assert(sizeof(LayerName) == 8);
