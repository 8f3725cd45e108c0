// Units of real description elements (DESC_UNIT): the host shows and edits the value in that unit.
#pragma once

#include "platform/host/HostTypes.h"

constexpr LONG HostUnitCode(char a, char b, char c, char d) {
  return LONG((ULONG(UCHAR(a)) << 24) | (ULONG(UCHAR(b)) << 16) | (ULONG(UCHAR(c)) << 8) | ULONG(UCHAR(d)));
}

// A plain number.
constexpr LONG DESC_UNIT_REAL = HostUnitCode('f', 'r', 'e', 'a');
// A fraction shown as a percentage (the value 0.8 shows as 80 %).
constexpr LONG DESC_UNIT_PERCENT = HostUnitCode('f', 'p', 'c', 't');
