/*
 * Pins down how a BaseContainer keeps typed values under integer ids and gives them back. Entries
 * form an ordered list in which an id may occur twice; access by id takes the first match, while
 * access by index reaches each entry. Further tests cover conversion between types, defaults for
 * absent ids, nested containers edited in place, and raw pointers. Links are looked up through a
 * document, so the last test needs a HostHarness.
 */
#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(BaseContainerTest, RealIsStoredAsFloat) {
  BaseContainer bc;
  bc.SetReal(1, 0.4f);
  EXPECT_EQ(bc.GetReal(1), 0.4f);
  // Widened, the value is the float nearest 0.4, not the double 0.4.
  EXPECT_EQ(LReal(bc.GetReal(1)), LReal(0.4f));
  // 0.4f widens to about 0.400000006. A value that needs full double precision has to go through
  // SetLReal, as the 0.1 in TypedValuesRoundTrip does.
  EXPECT_NE(LReal(bc.GetReal(1)), 0.4);
  EXPECT_EQ(bc.GetData(1).GetType(), DA_REAL);
}

// SetBool does not reduce its value to 0 or 1: a stored 2 reads back as 2 and a stored -1 as -1,
// through GetBool and GetLong alike.
TEST(BaseContainerTest, BoolCarriesAnyInteger) {
  struct Case {
    Bool stored;
  };
  for (Case c : {Case{-1}, Case{0}, Case{1}, Case{2}, Case{0x7fffffff}}) {
    BaseContainer bc;
    bc.SetBool(7, c.stored);
    EXPECT_EQ(bc.GetBool(7), c.stored);
    EXPECT_EQ(bc.GetLong(7), c.stored);
  }
}

TEST(BaseContainerTest, TypedValuesRoundTrip) {
  Matrix m(Vector(1, 2, 3), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 2));
  // The 5 is the nested container's own id, separate from the ids of its entries and from the 8 it
  // is stored under.
  BaseContainer nested(5);
  nested.SetString(1, "inner");
  BaseContainer bc;
  bc.SetLong(1, -42);
  bc.SetLReal(2, 0.1);
  bc.SetVector(3, Vector(0.71f, 0.62f, 0.53f));
  bc.SetMatrix(4, m);
  bc.SetString(5, "Grüße");
  bc.SetFilename(6, Filename("/a/b.zvs"));
  bc.SetTime(7, BaseTime(12, 25));
  bc.SetContainer(8, nested);

  EXPECT_EQ(bc.GetLong(1), -42);
  EXPECT_EQ(bc.GetLReal(2), 0.1);
  EXPECT_EQ(bc.GetVector(3), Vector(0.71f, 0.62f, 0.53f));
  EXPECT_EQ(bc.GetMatrix(4), m);
  EXPECT_EQ(bc.GetString(5), String("Grüße"));
  EXPECT_EQ(bc.GetFilename(6), Filename("/a/b.zvs"));
  EXPECT_EQ(bc.GetTime(7).Get(), 12.0 / 25.0);
  EXPECT_EQ(bc.GetContainer(8), nested);
  // The container's own id must survive being stored and read, not only its entries.
  EXPECT_EQ(bc.GetContainer(8).GetId(), 5);
}

// A default replaces a missing id, never a stored value of another type. The real 2.75 reads as
// the integer 2, cut and not rounded, and as an empty string instead of "preset".
TEST(BaseContainerTest, DefaultOnlyWhenIdIsAbsent) {
  struct Case {
    const char* what;
    std::function<void(BaseContainer&)> fill;
    LONG expectLong;
    Real expectReal;
    String expectString;
  };
  const Case cases[] = {
      {"absent", [](BaseContainer&) {}, 99, 9.5f, String("preset")},
      {"stored zero", [](BaseContainer& bc) { bc.SetLong(1, 0); }, 0, 0.0f, String()},
      {"stored empty text", [](BaseContainer& bc) { bc.SetString(1, String()); }, 0, 0.0f, String()},
      {"stored real", [](BaseContainer& bc) { bc.SetReal(1, 2.75f); }, 2, 2.75f, String()},
      {"other id only", [](BaseContainer& bc) { bc.SetLong(2, 5); }, 99, 9.5f, String("preset")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseContainer bc;
    c.fill(bc);
    EXPECT_EQ(bc.GetLong(1, 99), c.expectLong);
    // The default 99 also comes back from GetBool unchanged, so one expected number serves both
    // getters.
    EXPECT_EQ(bc.GetBool(1, 99), c.expectLong);
    EXPECT_EQ(bc.GetReal(1, 9.5f), c.expectReal);
    EXPECT_EQ(bc.GetString(1, "preset"), c.expectString);
  }
}

// InsData appends even when the id is already there, whereas SetString overwrites the first entry
// with that id.
TEST(BaseContainerTest, IdStoredTwiceKeepsBothEntriesInOrder) {
  BaseContainer bc;
  bc.InsData(3, String("first"));
  bc.InsData(4, String("title"));
  bc.InsData(3, String("second"));
  ASSERT_EQ(bc.GetEntryCount(), 3);
  EXPECT_EQ(bc.GetIndexId(0), 3);
  EXPECT_EQ(bc.GetIndexId(1), 4);
  EXPECT_EQ(bc.GetIndexId(2), 3);
  EXPECT_EQ(bc.GetIndexData(2)->GetString(), String("second"));
  // Reads and writes by id address the first of them.
  EXPECT_EQ(bc.GetString(3), String("first"));
  bc.SetString(3, "changed");
  EXPECT_EQ(bc.GetIndexData(0)->GetString(), String("changed"));
  EXPECT_EQ(bc.GetIndexData(2)->GetString(), String("second"));
  // Removes only the first entry with id 3, which brings the second one into reach by id.
  EXPECT_TRUE(bc.RemoveData(3));
  EXPECT_EQ(bc.GetString(3), String("second"));
  // Two entries are left, so index 3 is past the end: the id getter answers NOTOK and the data
  // getter null.
  EXPECT_EQ(bc.GetIndexId(3), NOTOK);
  EXPECT_EQ(bc.GetIndexData(3), nullptr);
}

// A null position, or one pointing to data that is not in this container, puts the entry at the
// end. The ids go from 1, 2 to 1, 3, 2 and then gain 4 and 5.
TEST(BaseContainerTest, InsDataAfterPlacesTheEntry) {
  BaseContainer bc;
  bc.InsData(1, LONG(10));
  bc.InsData(2, LONG(20));
  const GeData* first = bc.GetDataPointer(1);
  bc.InsDataAfter(3, LONG(15), first);
  bc.InsDataAfter(4, LONG(40), nullptr);
  GeData stranger(LONG(0));
  bc.InsDataAfter(5, LONG(50), &stranger);
  std::vector<LONG> ids;
  for (LONG i = 0; i < bc.GetEntryCount(); ++i) ids.push_back(bc.GetIndexId(i));
  EXPECT_EQ(ids, (std::vector<LONG>{1, 3, 2, 4, 5}));
}

TEST(BaseContainerTest, NestedContainersChangeInPlaceAndCopyDeeply) {
  BaseContainer bc;
  bc.SetContainer(1, BaseContainer());
  BaseContainer* inner = bc.GetContainerInstance(1);
  ASSERT_NE(inner, nullptr);
  // The instance pointer leads to the stored container itself, so this write needs no SetContainer
  // afterwards.
  inner->SetLong(2, 7);
  EXPECT_EQ(bc.GetContainer(1).GetLong(2), 7);

  BaseContainer copy = bc;
  copy.GetContainerInstance(1)->SetLong(2, 8);
  EXPECT_EQ(bc.GetContainer(1).GetLong(2), 7);
  EXPECT_EQ(bc.GetContainerInstance(3), nullptr);
  bc.SetLong(3, 1);
  // An entry of another type gives null just like an absent id, so callers have to check the
  // pointer.
  EXPECT_EQ(bc.GetContainerInstance(3), nullptr);

  // A container can take a copy of its own nested container.
  inner->SetContainer(9, BaseContainer());
  // The source lies inside the entry being replaced, so its contents must be copied before the old
  // value is destroyed. The old container held ids 2 and 9, the new one is empty; inner is not
  // used after this.
  bc.SetContainer(1, *bc.GetContainerInstance(1)->GetContainerInstance(9));
  EXPECT_EQ(bc.GetContainer(1).GetEntryCount(), 0);
}

TEST(BaseContainerTest, VoidValuesReadBackAndDefaultWhenAbsent) {
  int target = 0;
  BaseContainer bc;
  // Only the address is stored and compared; target itself stays a local of the test.
  bc.SetVoid(1, &target);
  EXPECT_EQ(bc.GetVoid(1), &target);
  EXPECT_EQ(bc.GetVoid(2), nullptr);
  EXPECT_EQ(bc.GetVoid(2, &target), &target);
}

TEST(BaseContainerTest, LinksResolveToLiveNodesOfTheDocument) {
  HostHarness host;
  BaseDocument* doc = host.document();
  BaseDocument* other = BaseDocument::Alloc();
  BaseMaterial* mat = BaseMaterial::Alloc(Mmaterial);
  BaseObject* op = BaseObject::Alloc(Opolygon);
  doc->InsertMaterial(mat);
  doc->InsertObject(op, nullptr, nullptr);

  BaseContainer bc;
  bc.SetLink(1, mat);
  bc.SetLink(2, op);
  EXPECT_EQ(bc.GetMaterialLink(1, doc), mat);
  EXPECT_EQ(bc.GetObjectLink(2, doc), op);
  // The typed getters check the kind of node: id 2 links an object, so asking for a material gives
  // null.
  EXPECT_EQ(bc.GetMaterialLink(2, doc), nullptr);
  // A link resolves only in the document that holds its node.
  EXPECT_EQ(bc.GetLink(1, other), nullptr);
  EXPECT_EQ(bc.GetLink(1, doc, Mmaterial), mat);
  EXPECT_EQ(bc.GetLink(1, doc, Opolygon), nullptr);

  BaseMaterial::Free(mat);
  // Once the material is freed, the link gives null instead of a dangling pointer.
  EXPECT_EQ(bc.GetLink(1, doc), nullptr);
  EXPECT_EQ(bc.GetLink(1, nullptr), nullptr);
  BaseDocument::Free(other);
}

}  // namespace
