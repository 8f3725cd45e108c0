// The messages that the renderer's "ZorvanInterface" hands out while it renders: library objects whose slot 2
// answers the kind (1 = error) and slot 3 the text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/render/LibraryObject.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

struct LibraryMessage {
  static constexpr int32_t KIND_ERROR = 1;
  static constexpr size_t SLOT_KIND = 2;
  static constexpr size_t SLOT_TEXT = 3;
  using KindSlot = int32_t (*)(LibraryObject* message);
  using TextSlot = const String* (*)(LibraryObject* message);

  static int32_t kind(LibraryObject* message) { return getLibrarySlot<KindSlot>(message, SLOT_KIND)(message); }
  // A copy of the message's text (empty when the library gives none).
  static String text(LibraryObject* message) {
    const String* text = getLibrarySlot<TextSlot>(message, SLOT_TEXT)(message);
    return text ? *text : String();
  }
};

}  // namespace Zorvan
