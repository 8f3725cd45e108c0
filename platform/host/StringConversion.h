// The host's number-to-text conversions (independent of the process locale).
#pragma once

#include "platform/host/String.h"

// Plain decimal, with a minus sign for negative numbers.
String LongToString(LONG value);

// digitsAfter >= 0: exactly that many digits after the point; -1: the shortest text that reads back
// to the same 32-bit real. digitsBefore > 0 pads the integer part on the left with the fill character.
// exponent selects the scientific form.
String RealToString(Real value, LONG digitsBefore = -1, LONG digitsAfter = -1, Bool exponent = FALSE, UWORD fill = '0');
