/*
 * Checks a selection of indices that reads back as inclusive ranges in ascending order. Each table
 * row fills two selections, merges the second into the first, toggles one range and compares what
 * ranges() reads back. The remaining tests cover single indices, clones, and a selection owned by
 * a polygon selection tag, which keeps its indices even though the object has no polygons.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<LONG, LONG>>;

Ranges ranges(const BaseSelect* bs) {
  Ranges out;
  LONG a = 0, b = 0;
  // GetRange returns false for the first segment number past the end, so the loop needs no count
  // beforehand.
  for (LONG seg = 0; bs->GetRange(seg, &a, &b); ++seg) out.emplace_back(a, b);
  return out;
}

// The ranges in other must be ascending and must not touch, because the test reads that selection
// back and compares it with the row as written. A pair such as {0, 1}, {2, 3} would come back as
// {0, 3}.
struct SelectionCase {
  const char* name;
  Ranges initial;
  Ranges other;                  // merged in
  std::pair<LONG, LONG> toggle;  // toggled after the merge (first > last: none)
  Ranges expected;
};

class HostSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(HostSelectionTest, MergeThenToggle) {
  const SelectionCase& c = GetParam();
  BaseSelect* bs = BaseSelect::Alloc();
  BaseSelect* other = BaseSelect::Alloc();
  for (auto [a, b] : c.initial) bs->SelectAll(a, b);
  for (auto [a, b] : c.other) other->SelectAll(a, b);
  bs->Merge(other);
  // In ToggleInvertsWithinTheRange the merge gives 0-4, 6-8 and 10-12, and toggling 0-12 leaves
  // just the gaps, 5 and 9.
  bs->ToggleAll(c.toggle.first, c.toggle.second);
  EXPECT_EQ(ranges(bs), c.expected);
  LONG count = 0;
  // Both ends belong to a range, hence the + 1: 0-4, 6-8 and 10-12 count 5 + 3 + 3 = 11.
  for (auto [a, b] : c.expected) count += b - a + 1;
  EXPECT_EQ(bs->GetCount(), count);
  EXPECT_EQ(bs->GetSegments(), LONG(c.expected.size()));
  EXPECT_EQ(ranges(other), c.other);  // the merged selection is unchanged
  BaseSelect::Free(bs);
  BaseSelect::Free(other);
  EXPECT_EQ(bs, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostSelectionTest,
    ::testing::Values(
        SelectionCase{
            "MergeJoinsTouchingRanges", {{0, 3}, {6, 8}}, {{4, 4}, {10, 12}}, {1, 0}, {{0, 4}, {6, 8}, {10, 12}}},
        SelectionCase{"MergeSwallowsOverlaps", {{2, 5}}, {{0, 3}, {5, 9}}, {1, 0}, {{0, 9}}},
        SelectionCase{"ToggleInvertsWithinTheRange", {{0, 3}, {6, 8}}, {{4, 4}, {10, 12}}, {0, 12}, {{5, 5}, {9, 9}}},
        SelectionCase{"ToggleOfNothingSelectsAll", {}, {}, {0, 5}, {{0, 5}}},
        SelectionCase{"ToggleOfAllSelectsNothing", {{0, 5}}, {}, {0, 5}, {}},
        SelectionCase{"ToggleKeepsWhatLiesOutside", {{0, 9}}, {}, {3, 4}, {{0, 2}, {5, 9}}},
        SelectionCase{"ToggleJoinsNeighbours", {{0, 2}, {5, 9}}, {}, {3, 4}, {{0, 9}}},
        SelectionCase{"IndicesBeyondAnyCountStay", {{100, 101}}, {{7, 7}}, {0, 5}, {{0, 5}, {7, 7}, {100, 101}}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST(HostSelectionSingleTest, SingleIndices) {
  BaseSelect* bs = BaseSelect::Alloc();
  bs->Select(3);
  bs->Select(5);
  // Selecting 4 last fills the gap between 3 and 5, so three single indices must become one range.
  bs->Select(4);
  EXPECT_EQ(ranges(bs), (Ranges{{3, 5}}));
  bs->Deselect(4);
  EXPECT_EQ(ranges(bs), (Ranges{{3, 3}, {5, 5}}));
  EXPECT_TRUE(bs->IsSelected(5));
  EXPECT_FALSE(bs->IsSelected(4));
  bs->Toggle(3);
  EXPECT_EQ(ranges(bs), (Ranges{{5, 5}}));
  // The preset of -1 shows that a failed GetRange leaves its outputs alone. One segment remains,
  // so 0 is the one valid number.
  LONG a = -1, b = -1;
  EXPECT_FALSE(bs->GetRange(1, &a, &b));
  EXPECT_FALSE(bs->GetRange(-1, &a, &b));
  EXPECT_EQ(a, -1);
  bs->SelectAll(4, 2);  // an empty range selects nothing
  EXPECT_EQ(bs->GetCount(), 1);
  BaseSelect* copy = bs->GetClone();
  bs->DeselectAll();
  EXPECT_EQ(bs->GetCount(), 0);
  EXPECT_EQ(ranges(copy), (Ranges{{5, 5}}));
  BaseSelect::Free(bs);
  BaseSelect::Free(copy);
}

TEST(HostSelectionTagTest, TagCarriesItsSelection) {
  HostHarness host;
  BaseObject* op = BaseObject::Alloc(Opolygon);
  host.document()->InsertObject(op, nullptr, nullptr);
  auto* tag = dynamic_cast<SelectionTag*>(op->MakeTag(Tpolygonselection));
  ASSERT_NE(tag, nullptr);
  tag->SetName("Top");
  // The object has no polygons at all: the selection keeps what it is given.
  tag->GetBaseSelect()->SelectAll(2, 4);
  auto* copy = static_cast<SelectionTag*>(tag->GetClone(0, nullptr));
  tag->GetBaseSelect()->DeselectAll();
  EXPECT_EQ(ranges(copy->GetBaseSelect()), (Ranges{{2, 4}}));
  EXPECT_EQ(ToUtf8(copy->GetName()), "Top");
  // The clone was never put on an object, so the test frees it itself.
  BaseTag* t = copy;
  BaseTag::Free(t);
  EXPECT_EQ(SelectionTag::Alloc(Ttexture), nullptr);
}

}  // namespace
