/*
 * Checks uintToString at both ends of the range: 4294967295 must not become -1.
 */
#include "source/HostStringConversion.h"

#include "c4d.h"

#include <gtest/gtest.h>

namespace {

TEST(HostStringConversion, UnsignedNumbersInDecimal) {
  EXPECT_EQ(toStdString(uintToString(0)), "0");
  EXPECT_EQ(toStdString(uintToString(4294967295u)), "4294967295");
}

}  // namespace
