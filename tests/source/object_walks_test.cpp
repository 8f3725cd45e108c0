/*
 * Checks the walk that gathers objects into a list and the test of whether one object lies under
 * another, both on one small tree: a and b side by side, a1 and a2 under a, a11 under a1.
 */
#include "source/ObjectWalks.h"

#include "platform/host/AtomArray.h"
#include "tests/source/DocumentTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using documenttest::DocumentTest;
using documenttest::Onull;
using ::testing::ElementsAre;

TEST_F(DocumentTest, ObjectWalksAndHierarchy) {
  BaseObject* a = object("a");
  BaseObject* b = object("b", nullptr, a);
  BaseObject* a1 = object("a1", a);
  BaseObject* a11 = object("a11", a1);
  BaseObject* a2 = object("a2", a, a1);
  AtomArray list;
  gatherObjects(a, &list);
  std::vector<C4DAtom*> order;
  for (LONG i = 0; i < list.GetCount(); ++i) order.push_back(list.GetIndex(i));
  // Children come before the next sibling, and the walk goes on to b, the sibling of the object it
  // started from.
  EXPECT_THAT(order, ElementsAre(a, a1, a11, a2, b));

  EXPECT_TRUE(isInHierarchy(a11, a));
  EXPECT_TRUE(isInHierarchy(a, a));
  EXPECT_FALSE(isInHierarchy(a, a11));
  EXPECT_FALSE(isInHierarchy(b, a));
  // A cached object belongs to the generator that holds it.
  BaseObject* cached = BaseObject::Alloc(Onull);
  a2->HostSetCache(cached);
  EXPECT_TRUE(isInHierarchy(cached, a));
  EXPECT_FALSE(isInHierarchy(nullptr, a));
}

}  // namespace
