#include "utils/containers/ZorvanVector.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "utils/errors/Check.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"

using Zorvan::Vector;

namespace {

// Counts its deletions so tests can see when the last reference went away.
class Counted : public RefCounted {
 public:
  explicit Counted(int* deletions) : deletions_(deletions) {}
  ~Counted() override { ++*deletions_; }

 private:
  int* deletions_;
};

// Logs its id when destroyed; a default-constructed one logs -1.
std::vector<int> destructionLog;
struct Tracked {
  int id = -1;
  ~Tracked() { destructionLog.push_back(id); }
};

}  // namespace

TEST(ZorvanVector, PushBackCapacitiesFollowTheGrowthRule) {
  const uint64_t expected[] = {1, 2, 3, 4, 6, 6, 9, 9, 9, 13, 13, 13, 13, 19};
  Vector<uint32_t> v;
  for (uint32_t i = 0; i < std::size(expected); ++i) {
    v.push_back(i);
    EXPECT_EQ(v.capacity(), expected[i]) << "after push " << i + 1;
  }
  for (uint32_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], i);
}

TEST(ZorvanVector, UnusedSlotsHoldTheDefaultValue) {
  Vector<double> numbers;
  Vector<Vec3d> positions;
  Vector<Zorvan::String> names;
  for (int i = 0; i < 5; ++i) {
    numbers.push_back(i + 1.5);
    positions.push_back(Vec3d{1, 2, 3});
    names.push_back(Zorvan::String("n"));
  }
  ASSERT_EQ(numbers.capacity(), 6u);
  EXPECT_EQ(numbers.data()[5], 0.0);
  EXPECT_EQ(positions.data()[5], (Vec3d{0, 0, 0}));
  EXPECT_EQ(names.data()[5].data(), nullptr);

  // Taking elements out resets their slots.
  positions.pop_back();
  names.clear();
  EXPECT_EQ(positions.data()[4], (Vec3d{0, 0, 0}));
  EXPECT_EQ(names.data()[0].data(), nullptr);
  EXPECT_EQ(names.capacity(), 6u);
}

// Arrays of many megabytes take their storage differently from small ones; the rules stay the same: grown,
// reserved and vacated slots read as the default, and growth keeps every element, also one pushed from the
// array itself.
TEST(ZorvanVector, LargeArraysKeepTheRulesOfSmallOnes) {
  Vector<Vec3f> points;
  points.reserve(1000000);  // 12 MB
  ASSERT_EQ(points.capacity(), 1000000u);
  EXPECT_EQ(points.data()[999999], (Vec3f{0, 0, 0}));
  for (uint32_t i = 0; i < 1000000; ++i) points.push_back(Vec3f{float(i), 1.0f, 2.0f});
  points.push_back(points[999999]);  // grows to 1.5 million while reading its own element
  ASSERT_EQ(points.capacity(), 1500000u);
  EXPECT_EQ(points[1000000], (Vec3f{999999.0f, 1.0f, 2.0f}));
  EXPECT_EQ(points[123456], (Vec3f{123456.0f, 1.0f, 2.0f}));
  EXPECT_EQ(points.data()[1499999], (Vec3f{0, 0, 0}));
  points.pop_back();
  EXPECT_EQ(points.data()[1000000], (Vec3f{0, 0, 0}));

  Vector<uint32_t> indices;
  indices.resize(3000000);
  EXPECT_EQ(indices[2999999], 0u);
  indices[7] = 7;
  const Vector<uint32_t> copy(indices);
  EXPECT_EQ(copy[7], 7u);
  EXPECT_TRUE(copy == indices);
}

// A zero-filled array is released by what its capacity tells of its storage, so however the array came by its
// storage, it is mapped on its own exactly when its capacity takes mappedFrom bytes or more. Seen from outside: a
// block mapped on its own starts on a huge page, and one from the C heap is known to the heap.
TEST(ZorvanVector, ZeroFilledStorageIsMadeAsItsCapacityTells) {
  constexpr uint64_t firstMapped = (LargeArrayMemory::mappedFrom + sizeof(Vec3f) - 1) / sizeof(Vec3f);
  struct Case {
    const char* how;
    std::function<Vector<Vec3f>()> make;
    uint64_t capacity;
  };
  const Case cases[] = {
      {"reserved just below",
       [] {
         Vector<Vec3f> v;
         v.reserve(firstMapped - 1);
         return v;
       },
       firstMapped - 1},
      {"reserved at",
       [] {
         Vector<Vec3f> v;
         v.reserve(firstMapped);
         return v;
       },
       firstMapped},
      {"grown across",
       [] {
         Vector<Vec3f> v;
         v.resize(firstMapped - 1);
         v.push_back(Vec3f{});
         return v;
       },
       (firstMapped - 1) * 3 / 2},
      {"grown while mapped",
       [] {
         Vector<Vec3f> v;
         v.resize(firstMapped);
         v.push_back(Vec3f{});
         return v;
       },
       firstMapped * 3 / 2},
      {"copied from a mapped one holding few",
       [] {
         Vector<Vec3f> v;
         v.reserve(firstMapped);
         v.resize(10);
         return Vector<Vec3f>(v);
       },
       10},
      {"assigned a large one",
       [] {
         Vector<Vec3f> large;
         large.resize(firstMapped);
         Vector<Vec3f> v;
         v.resize(10);
         v = large;
         return v;
       },
       firstMapped},
      {"moved",
       [] {
         Vector<Vec3f> v;
         v.resize(firstMapped);
         Vector<Vec3f> moved(std::move(v));
         return moved;
       },
       firstMapped},
  };
  for (const Case& c : cases) {
    Vector<Vec3f> v = c.make();
    ASSERT_EQ(v.capacity(), c.capacity) << c.how;
    const uint64_t bytes = v.capacity() * sizeof(Vec3f);
    if (LargeArrayMemory::mapsOnItsOwn(bytes, LargeArrayMemory::mappedFrom))
      EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % (uintptr_t(2) << 20), 0u) << c.how;
    else
      EXPECT_GE(malloc_usable_size(v.data()), bytes) << c.how;
  }
}

TEST(ZorvanVector, ResizedForOverwriteHoldsExactlyWhatIsAskedAndGrowsAsAnyOther) {
  constexpr uint64_t firstMapped = (LargeArrayMemory::mappedFrom + sizeof(Vec3f) - 1) / sizeof(Vec3f);
  for (const uint64_t count : {uint64_t(1), uint64_t(1000), firstMapped - 1, firstMapped, 2 * firstMapped}) {
    // A block kept from an array before it, full of other bits.
    {
      Vector<Vec3f> before;
      before.resize(count);
      for (uint64_t i = 0; i < count; ++i) before[i] = Vec3f{1.0f, 2.0f, 3.0f};
    }
    Vector<Vec3f> v;
    v.resizeForOverwrite(count);
    ASSERT_EQ(v.size(), count);
    ASSERT_EQ(v.capacity(), count);
    const uint64_t bytes = count * sizeof(Vec3f);
    if (LargeArrayMemory::mapsOnItsOwn(bytes, LargeArrayMemory::mappedFrom))
      EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % (uintptr_t(2) << 20), 0u) << count;
    else
      EXPECT_GE(malloc_usable_size(v.data()), bytes) << count;
    for (uint64_t i = 0; i < count; ++i) v[i] = Vec3f{float(i), 0.0f, 0.0f};
    v.push_back(Vec3f{-1.0f, 0.0f, 0.0f});
    ASSERT_EQ(v.size(), count + 1);
    EXPECT_EQ(v[count - 1].x, float(count - 1));
    EXPECT_EQ(v[count].x, -1.0f);
    // Past the elements, the grown array holds the default value, as any grown array does.
    for (uint64_t i = count + 1; i < v.capacity(); ++i) ASSERT_EQ(v.data()[i].x, 0.0f) << count;
  }
  // An array that holds elements already is resized as resize does.
  Vector<int> held;
  held.push_back(7);
  held.resizeForOverwrite(3);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0], 7);
  EXPECT_EQ(held[1], 0);
}

// In the checked build, an array resized for overwriting reads as the fill pattern wherever its storage came from
// (the C heap, fresh pages, a block kept with other bits), so that an element its filler forgot shows.
TEST(ZorvanVector, ResizedForOverwriteReadsAsThePatternInTheCheckedBuild) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  constexpr uint64_t firstMapped = (LargeArrayMemory::mappedFrom + sizeof(Vec3f) - 1) / sizeof(Vec3f);
  for (const uint64_t count : {uint64_t(1), uint64_t(1000), firstMapped}) {
    {
      Vector<Vec3f> before;
      before.resize(count);
      for (uint64_t i = 0; i < count; ++i) before[i] = Vec3f{1.0f, 2.0f, 3.0f};
    }
    Vector<Vec3f> v;
    v.resizeForOverwrite(count);
    const auto* bytes = reinterpret_cast<const unsigned char*>(v.data());
    for (uint64_t i = 0; i < count * sizeof(Vec3f); ++i)
      ASSERT_EQ(bytes[i], Zorvan::unwrittenByte) << "byte " << i << " of " << count << " elements";
  }
}

TEST(ZorvanVector, EraseKeepsTheOrderOfTheOthers) {
  Vector<int> v;
  for (int i : {10, 20, 30, 40}) v.push_back(i);
  v.erase(1);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{10, 30, 40}));
  EXPECT_EQ(v.data()[3], 0);
  EXPECT_THROW(v.erase(3), std::out_of_range);
}

TEST(ZorvanVector, ReferenceElementsCountAcrossGrowthAndRelease) {
  int deletions = 0;
  Reference<Counted> object(new Counted(&deletions));
  {
    Vector<Reference<Counted>> children;
    for (int i = 0; i < 5; ++i) children.push_back(object);  // grows four times
    // Growth copied the references and released the old copies: one count per element plus ours.
    EXPECT_EQ(object->getRefCount(), 6);

    children.pop_back();
    EXPECT_EQ(object->getRefCount(), 5);
    children.erase(0);
    EXPECT_EQ(object->getRefCount(), 4);

    Vector<Reference<Counted>> copy(children);
    EXPECT_EQ(copy.capacity(), 3u);
    EXPECT_EQ(object->getRefCount(), 7);
  }
  EXPECT_EQ(object->getRefCount(), 1);
  EXPECT_EQ(deletions, 0);
  object.reset();
  EXPECT_EQ(deletions, 1);
}

TEST(ZorvanVector, LastReferenceInAVectorDeletesItsObjectOnce) {
  int deletions = 0;
  {
    Vector<Reference<Counted>> children;
    children.push_back(Reference<Counted>(new Counted(&deletions)));
    children.push_back(children[0]);
    children.push_back(children[0]);  // grows from 2 to 3 while reading its own element
    EXPECT_EQ(children[0]->getRefCount(), 3);
    EXPECT_EQ(deletions, 0);
  }
  EXPECT_EQ(deletions, 1);
}

TEST(ZorvanVector, PushingItsOwnElementWhileGrowing) {
  Vector<Zorvan::String> names;
  names.push_back(Zorvan::String("first"));
  names.push_back(names[0]);
  names.push_back(names[1]);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2], Zorvan::String("first"));
}

TEST(ZorvanVector, DestructionDestroysTheWholeArrayFromLastToFirst) {
  {
    Vector<Tracked> v;
    for (int id : {1, 2, 3}) v.push_back(Tracked{id});  // capacity 3
    v.push_back(Tracked{4});                            // capacity 4
    v.pop_back();                                       // slot 3 back to default
    destructionLog.clear();
  }
  EXPECT_EQ(destructionLog, (std::vector<int>{-1, 3, 2, 1}));
}

TEST(ZorvanVector, CopiesAreIndependentAndAssignmentKeepsTheBuffer) {
  Vector<int> source;
  for (int i : {1, 2, 3, 4, 5}) source.push_back(i);  // capacity 6
  Vector<int> copy(source);
  EXPECT_EQ(copy.capacity(), 5u);
  copy[0] = 99;
  EXPECT_EQ(source[0], 1);

  Vector<int> shorter;
  shorter.push_back(7);
  const int* buffer = source.data();
  source = shorter;
  EXPECT_EQ(source.data(), buffer);
  EXPECT_EQ(source.size(), 1u);
  EXPECT_EQ(source.capacity(), 6u);
  EXPECT_EQ(source[0], 7);
  EXPECT_EQ(source.data()[1], 0);
  EXPECT_TRUE(source == shorter);
}
