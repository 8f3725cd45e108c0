/*
 * Checks what Zorvan::String holds and, just as closely, when it allocates, by comparing data()
 * pointers and capacities as well as the text. Construction, copying and + give a buffer of
 * exactly the needed size. Append, assign and resize keep the buffer while the result fits, and
 * otherwise grow to the larger of the needed size and one and a half times the old capacity. Many
 * tests therefore begin with a full buffer, where one more byte forces growth.
 */
#include "utils/text/ZorvanString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using Zorvan::String;

namespace {

// A string of `size` bytes 'x' whose buffer is exactly full (capacity == size).
String fullString(uint64_t size) {
  String s(size, 'x');
  // An EXPECT, because the ASSERT macros return without a value and so cannot stand in a function
  // that returns a String.
  EXPECT_EQ(s.capacity(), size);
  return s;
}

}  // namespace

TEST(ZorvanString, EmptySourcesHoldNoBuffer) {
  const String fromDefault;
  const String fromEmptyText("");
  const String fromNullText(static_cast<const char*>(nullptr));
  const String fromEmptyStd(std::string{});
  const String copyOfEmpty(fromEmptyText);
  const String noRepeats(0, '\t');
  // Goes over pointers, so the checks see the six objects themselves and not copies of them.
  for (const String* s : {&fromDefault, &fromEmptyText, &fromNullText, &fromEmptyStd, &copyOfEmpty, &noRepeats}) {
    EXPECT_EQ(s->data(), nullptr);
    EXPECT_EQ(s->size(), 0u);
    EXPECT_EQ(s->capacity(), 0u);
    EXPECT_EQ(s->toStdString(), "");
  }
}

TEST(ZorvanString, ConstructionCopiesIntoAnExactSizeBuffer) {
  const String fromText("abc");
  const String tabs(3, '\t');
  const String fromStd(std::string("hello"));
  const String copy(fromStd);

  EXPECT_EQ(fromText.toStdString(), "abc");
  EXPECT_EQ(fromText.capacity(), 3u);
  EXPECT_EQ(tabs.toStdString(), "\t\t\t");
  EXPECT_EQ(tabs.capacity(), 3u);
  EXPECT_EQ(copy.toStdString(), "hello");
  EXPECT_EQ(copy.capacity(), 5u);
  EXPECT_NE(copy.data(), fromStd.data());  // no sharing of buffers
}

TEST(ZorvanString, CopyOfAGrownStringIsExactSize) {
  String grown = fullString(10);
  grown.append("y", 1);
  // The copy's 11 proves something only if the source really has spare room: 10 + 5 = 15 bytes for
  // a text of 11.
  ASSERT_EQ(grown.capacity(), 15u);
  const String copy(grown);
  EXPECT_EQ(copy.size(), 11u);
  EXPECT_EQ(copy.capacity(), 11u);
}

TEST(ZorvanString, ZeroBytesInTheMiddleAreKept) {
  // The explicit length keeps both zeros, the last one included; without it the std::string would
  // hold just "a".
  const std::string bytes("a\0b\0", 4);
  const String s(bytes);
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(s.toStdString(), bytes);
  EXPECT_EQ(String(s).toStdString(), bytes);
  EXPECT_EQ((s + String("c")).toStdString(), std::string("a\0b\0c", 5));
  // Text construction stops at the first zero: that is what zero-terminated text means.
  EXPECT_EQ(String("a\0b").size(), 1u);
}

TEST(ZorvanString, AppendGrowsByOneAndAHalfOrToTheNeededSize) {
  struct Case {
    uint64_t fullSize;
    uint64_t appended;
    uint64_t expectedCapacity;
  };
  const Case cases[] = {
      {10, 1, 15},   // a full buffer of 10 grows to 15
      {10, 5, 15},   // exactly the one-and-a-half capacity
      {10, 6, 16},   // more than that: the needed size
      {10, 20, 30},  // far more: the needed size
      {1, 1, 2},     // 1 + 1/2 = 1 is too small
      {0, 7, 7},     // the first allocation is exactly what is needed
  };
  for (const Case& c : cases) {
    // Starting full means that each append has to allocate, so the capacity seen afterwards comes
    // from the growth rule alone.
    String s = fullString(c.fullSize);
    const std::string appended(c.appended, 'y');
    s.append(appended.data(), appended.size());
    EXPECT_EQ(s.capacity(), c.expectedCapacity) << c.fullSize << " + " << c.appended;
    EXPECT_EQ(s.toStdString(), std::string(c.fullSize, 'x') + appended);
  }
}

TEST(ZorvanString, AppendThatFitsKeepsTheBuffer) {
  String s = fullString(10);
  // Growing to 15 with 11 bytes used leaves room for four, so the next append fills the buffer to
  // its last byte without replacing it.
  s.append("y", 1);
  const char* buffer = s.data();
  s.append("abcd", 4);
  EXPECT_EQ(s.data(), buffer);
  EXPECT_EQ(s.size(), 15u);
  EXPECT_EQ(s.capacity(), 15u);
}

TEST(ZorvanString, AppendingAStringToItselfWhileGrowing) {
  String s("abc");
  // The source bytes lie in the very buffer that growth replaces, so they must be copied before it
  // is freed. Here 6 bytes are needed and one and a half times 3 is only 4.
  s.append(s);
  EXPECT_EQ(s.toStdString(), "abcabc");
  EXPECT_EQ(s.capacity(), 6u);
  s += s;
  EXPECT_EQ(s.toStdString(), "abcabcabcabc");
}

TEST(ZorvanString, AssignToItselfChangesNothing) {
  String s("abcdef");
  // Leaves size 3 in a buffer of 6, so a self-assignment that reallocated to the exact size would
  // show in the capacity.
  s.resize(3);
  const char* buffer = s.data();
  s.assign(s);
  String& alias = s;
  s = alias;
  EXPECT_EQ(s.data(), buffer);
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s.capacity(), 6u);
  EXPECT_EQ(s.toStdString(), "abc");
}

TEST(ZorvanString, AssignFollowsTheGrowthRule) {
  String target = fullString(10);
  const String twelve(std::string(12, 'z'));
  // Twelve bytes do not fit in 10, and assignment grows to 15 just as append does, not to an exact
  // 12.
  target = twelve;
  EXPECT_EQ(target.capacity(), 15u);
  EXPECT_EQ(target.toStdString(), std::string(12, 'z'));

  // A shorter source reuses the buffer.
  const char* buffer = target.data();
  const String shorter("ab");
  target.assign(shorter);
  EXPECT_EQ(target.data(), buffer);
  EXPECT_EQ(target.capacity(), 15u);
  EXPECT_EQ(target.toStdString(), "ab");

  // Assigning an empty string keeps the buffer and empties the text.
  target = String();
  EXPECT_EQ(target.data(), buffer);
  EXPECT_EQ(target.size(), 0u);
}

TEST(ZorvanString, ResizeBelowTheSizeOnlyLowersTheSize) {
  String s("abcdef");
  const char* buffer = s.data();
  s.resize(2);
  EXPECT_EQ(s.data(), buffer);
  EXPECT_EQ(s.capacity(), 6u);
  EXPECT_EQ(s.toStdString(), "ab");
}

TEST(ZorvanString, ResizeAboveTheCapacityKeepsTheOldBytesInFront) {
  String s("abcdef");
  // Needs 7 bytes and gets 6 + 3 = 9. Nothing is expected of the new seventh byte, which is
  // written before toStdString() reads it.
  s.resize(7);
  EXPECT_EQ(s.capacity(), 9u);
  EXPECT_EQ(std::memcmp(s.data(), "abcdef", 6), 0);
  s[6] = 'g';
  EXPECT_EQ(s.toStdString(), "abcdefg");

  // One and a half times 9 is 13, well short of 40, so the needed size wins.
  s.resize(40);
  EXPECT_EQ(s.capacity(), 40u);
  EXPECT_EQ(std::memcmp(s.data(), "abcdefg", 7), 0);
}

TEST(ZorvanString, PlusMakesAnExactSizeStringAndLeavesItsArgumentsAlone) {
  String a = fullString(4);
  a.append("y", 1);  // size 5, capacity 6
  const String b("cd");
  const String sum = a + b;
  EXPECT_EQ(sum.toStdString(), "xxxxycd");
  // The sizes 5 + 2 count here, not a's capacity of 6, which would give 8.
  EXPECT_EQ(sum.capacity(), 7u);
  EXPECT_EQ(a.toStdString(), "xxxxy");
  EXPECT_EQ(a.capacity(), 6u);
  EXPECT_EQ(b.toStdString(), "cd");

  EXPECT_EQ((String() + String()).data(), nullptr);
  EXPECT_EQ((String("ab") + String()).toStdString(), "ab");
  EXPECT_EQ((String() + String("ab")).capacity(), 2u);
  EXPECT_EQ((String("Error while writing to '") + String("m.zvmesh") + String("'")).toStdString(),
            "Error while writing to 'm.zvmesh'");
}

TEST(ZorvanString, EqualityComparesSizesAndBytes) {
  String emptiedWithBuffer("abc");
  emptiedWithBuffer.resize(0);
  String grown("ab");
  grown.append("c", 1);

  EXPECT_EQ(emptiedWithBuffer, String());  // two empty strings, whatever their buffers
  EXPECT_EQ(grown, String("abc"));         // capacity plays no part
  EXPECT_NE(String("abc"), String("abd"));
  EXPECT_NE(String("ab"), String("abc"));
  // The sizes 2 and 1 already differ, so a trailing zero byte counts as text.
  EXPECT_NE(String(std::string("a\0", 2)), String("a"));
  EXPECT_TRUE(String("abc") == "abc");
  EXPECT_TRUE("abc" == String("abc"));
  EXPECT_FALSE(String("abc") == "ab");
}

TEST(ZorvanString, MoveHandsTheBufferOver) {
  String source("abc");
  const char* buffer = source.data();
  String moved(std::move(source));
  EXPECT_EQ(moved.data(), buffer);
  EXPECT_EQ(source.data(), nullptr);  // a moved-from string is empty
  EXPECT_EQ(source.size(), 0u);

  EXPECT_EQ(moved.toStdString(), "abc");
}

TEST(ZorvanString, AssignmentFromATemporaryCopiesIntoTheOwnBuffer) {
  String target("abcdef");
  const char* buffer = target.data();
  target = String("xy");
  EXPECT_EQ(target.data(), buffer);
  // Taking over the temporary's buffer, as move construction does, would leave a capacity of 2.
  EXPECT_EQ(target.capacity(), 6u);
  EXPECT_EQ(target.toStdString(), "xy");
}
