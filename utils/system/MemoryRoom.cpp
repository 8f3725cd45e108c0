/*
 * Weighs a size against the process's memory room and words the refusal.
 */
#include "utils/system/MemoryRoom.h"

#include "utils/system/PlatformUtils.h"
#include "utils/text/StringUtils.h"

std::string whyNotInMemory(uint64_t bytes, const char* heldWith) {
  const uint64_t room = PlatformUtils::getMemoryTheProcessMayUse();
  // Halving room avoids the overflow that doubling bytes could cause: of 1000 bytes, 500 fit and
  // 501 do not.
  if (bytes <= (heldWith ? room / 2 : room)) return std::string();
  return "its " + StringUtils::uInt64ToString(bytes) + " bytes" + (heldWith ? std::string(" and ") + heldWith : "") +
         " cannot fit in the " + StringUtils::uInt64ToString(room) + " bytes of memory this process may use";
}
