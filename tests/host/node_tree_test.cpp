/*
 * Builds small trees of objects, tags, materials, render data and shaders and checks how the host
 * links, clones and frees them. The fixture registers a probe tag plug-in before each test,
 * because allocating a tag by that id depends on the registration. The probe's callbacks append to
 * a shared log, which the fixture clears first so that one test's entries don't show up in the
 * next. Nodes start outside the document; a test either inserts them or frees them itself.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr LONG ID_PROBE_TAG = 1990001;

// Tag data that reports what the host does with it.
std::vector<std::string> gProbeLog;

// Parameter 2 is answered by the callbacks, while other ids are left to the node's container, so a
// test can tell the two routes apart.
class ProbeTag : public TagData {
 public:
  static NodeData* Alloc() { return new ProbeTag; }
  Bool Init(GeListNode* node) override {
    gProbeLog.push_back("init");
    // A recognisable value, so a test can see that Init has run and could already write to the
    // node's settings.
    static_cast<BaseTag*>(node)->GetDataInstance()->SetLong(1, 5);
    return TRUE;
  }
  void Free(GeListNode*) override { gProbeLog.push_back("free"); }
  Bool Message(GeListNode*, LONG type, void*) override {
    gProbeLog.push_back("message " + std::to_string(type));
    return TRUE;
  }
  // Parameter 2 is computed, never stored.
  Bool GetDParameter(GeListNode*, const DescID& id, GeData& data, LONG& flags) override {
    if (id[0].id == 2) {
      data = GeData(LONG(77));
      // The flag tells the host that data has been filled in. For other ids it stays unset and the
      // host looks in the container, although the return value is TRUE either way.
      flags |= DESCFLAGS_PARAM_GET;
    }
    return TRUE;
  }
  Bool SetDParameter(GeListNode*, const DescID& id, const GeData&, LONG& flags) override {
    // Claims the write without keeping the value, so nothing is stored under 2 in the container.
    if (id[0].id == 2) flags |= DESCFLAGS_PARAM_SET;
    return TRUE;
  }
};

class HostNodeTreeTest : public ::testing::Test {
 protected:
  // The host member is constructed before SetUp runs, so the registration is made with a live
  // harness.
  void SetUp() override {
    gProbeLog.clear();
    PluginRecord r;
    r.kind = PluginKind::Tag;
    r.id = ID_PROBE_TAG;
    r.name = "Probe";
    r.allocator = ProbeTag::Alloc;
    ASSERT_TRUE(HostRegisterPlugin(r));
  }
  HostHarness host;
  BaseDocument* doc() { return host.document(); }
};

// Follows the siblings from the given object on and does not descend to children. Null gives an
// empty list.
std::vector<std::string> names(BaseObject* first) {
  std::vector<std::string> out;
  for (BaseObject* op = first; op; op = op->GetNext()) out.push_back(ToUtf8(op->GetName()));
  return out;
}

// The object belongs to no document yet: the caller has to insert it or free it.
BaseObject* named(const char* name) {
  BaseObject* op = BaseObject::Alloc(Opolygon);
  op->SetName(name);
  return op;
}

// InsertObject takes the parent and then the predecessor. Both c and b are inserted after a, so
// the later one, b, ends up between them: a, b, c.
TEST_F(HostNodeTreeTest, ObjectsFormAHierarchyInTheDocument) {
  BaseObject* a = named("a");
  BaseObject* b = named("b");
  BaseObject* c = named("c");
  BaseObject* child = named("child");
  doc()->InsertObject(a, nullptr, nullptr);
  doc()->InsertObject(c, nullptr, a);
  doc()->InsertObject(b, nullptr, a);
  doc()->InsertObject(child, b, nullptr);
  EXPECT_THAT(names(doc()->GetFirstObject()), ::testing::ElementsAre("a", "b", "c"));
  EXPECT_EQ(child->GetUp(), b);
  EXPECT_EQ(b->GetUp(), nullptr);
  EXPECT_EQ(b->GetDown(), child);
  EXPECT_EQ(child->GetDocument(), doc());
  EXPECT_EQ(c->GetPred(), b);

  // Removing b takes its subtree along, so the child has no document any more either, and b now
  // has to be freed by the test.
  b->Remove();
  EXPECT_THAT(names(doc()->GetFirstObject()), ::testing::ElementsAre("a", "c"));
  EXPECT_EQ(b->GetDocument(), nullptr);
  EXPECT_EQ(child->GetDocument(), nullptr);
  BaseObject::Free(b);
  // Free takes the pointer by reference and sets it to null.
  EXPECT_EQ(b, nullptr);
}

TEST_F(HostNodeTreeTest, GlobalMatrixFollowsTheParents) {
  BaseObject* parent = named("parent");
  BaseObject* child = named("child");
  doc()->InsertObject(parent, nullptr, nullptr);
  doc()->InsertObject(child, parent, nullptr);
  // The parent is turned a quarter around z: its x axis is (0, 1, 0) and its y axis (-1, 0, 0).
  parent->SetMl(Matrix(Vector(10, 0, 0), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)));
  child->SetMl(Matrix(Vector(1, 2, 3), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  // The offset goes through the parent's axes: (10, 0, 0) + 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 *
  // (0, 0, 1) = (8, 1, 3).
  EXPECT_EQ(child->GetMg().off, Vector(8, 1, 3));
  // Setting the global matrix works back to the local one: a child placed at the parent's own
  // position gets a local offset of zero.
  child->SetMg(Matrix(Vector(10, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  EXPECT_EQ(child->GetMl().off, Vector(0, 0, 0));
  EXPECT_EQ(child->GetMg().off, Vector(10, 0, 0));
}

TEST_F(HostNodeTreeTest, TagsAndTextureTags) {
  BaseObject* op = named("op");
  doc()->InsertObject(op, nullptr, nullptr);
  BaseMaterial* mat = BaseMaterial::Alloc(Mmaterial);
  doc()->InsertMaterial(mat);
  BaseTag* first = op->MakeTag(Ttexture);
  BaseTag* second = op->MakeTag(Ttexture, first);
  // Made without a predecessor, the tag goes to the front of the list, ahead of both texture tags.
  BaseTag* uvw = op->MakeTag(Tuvw);
  EXPECT_EQ(op->GetFirstTag(), uvw);
  // The index counts tags of the asked type, so the UVW tag in front does not shift it. One past
  // the last gives null.
  EXPECT_EQ(op->GetTag(Ttexture, 0), first);
  EXPECT_EQ(op->GetTag(Ttexture, 1), second);
  EXPECT_EQ(op->GetTag(Ttexture, 2), nullptr);
  EXPECT_EQ(second->GetObject(), op);
  EXPECT_EQ(second->GetDocument(), doc());

  auto* tex = static_cast<TextureTag*>(second);
  tex->SetMaterial(mat);
  EXPECT_EQ(tex->GetMaterial(), mat);
  auto* copy = static_cast<TextureTag*>(tex->GetClone(0, nullptr));
  EXPECT_EQ(copy->GetMaterial(), mat);
  EXPECT_EQ(copy->GetObject(), nullptr);
  // Free needs a BaseTag* variable it can set to null, and a TextureTag* cannot bind to that
  // reference.
  BaseTag* copyTag = copy;
  BaseTag::Free(copyTag);
  BaseMaterial::Free(mat);
  // The texture tag refers to its material without owning it: once the material is freed it reads
  // as null, not as a dangling pointer.
  EXPECT_EQ(tex->GetMaterial(), nullptr);
}

TEST_F(HostNodeTreeTest, PluginTagDataLivesWithItsNode) {
  BaseTag* tag = BaseTag::Alloc(ID_PROBE_TAG);
  ASSERT_NE(tag, nullptr);
  EXPECT_NE(static_cast<ProbeTag*>(tag->GetNodeData()), nullptr);
  EXPECT_EQ(tag->GetDataInstance()->GetLong(1), 5);
  EXPECT_TRUE(tag->Message(9));

  GeData value;
  EXPECT_TRUE(tag->GetParameter(DescID(2), value));
  EXPECT_EQ(value.GetLong(), 77);
  EXPECT_TRUE(tag->SetParameter(DescID(2), GeData(LONG(1))));
  // The write to 2 succeeded, yet the container has no entry for it, because the probe claimed it.
  EXPECT_EQ(tag->GetDataInstance()->GetDataPointer(2), nullptr);
  EXPECT_TRUE(tag->SetParameter(DescID(DescLevel(3, DTYPE_REAL, 0)), GeData(0.5f)));
  EXPECT_TRUE(tag->GetParameter(DescID(3), value));
  EXPECT_EQ(value.GetReal(), 0.5f);
  // Neither the probe nor the container knows 4, so the read fails.
  EXPECT_FALSE(tag->GetParameter(DescID(4), value));

  // A copy gets its own data object (without Init) and the settings.
  BaseTag* copy = static_cast<BaseTag*>(tag->GetClone(0, nullptr));
  EXPECT_NE(copy->GetNodeData(), tag->GetNodeData());
  EXPECT_EQ(copy->GetDataInstance()->GetReal(3), 0.5f);

  BaseObject* op = named("op");
  // From here the object owns the tag, and freeing the object frees the tag and its data.
  op->InsertTag(tag);
  BaseTag::Free(copy);
  BaseObject::Free(op);
  // Two frees but one init: the clone's data object was made without Init. The copy is freed
  // first, then the original along with its object.
  EXPECT_THAT(gProbeLog, ::testing::ElementsAre("init", "message 9", "free", "free"));
}

TEST_F(HostNodeTreeTest, RenderDataHoldsVideoPosts) {
  EXPECT_EQ(doc()->GetActiveRenderData(), nullptr);
  RenderData* rd = RenderData::Alloc();
  RenderData* second = RenderData::Alloc();
  doc()->InsertRenderData(rd);
  doc()->InsertRenderData(second, rd);
  // The first render data stays active when a second one is inserted after it.
  EXPECT_EQ(doc()->GetActiveRenderData(), rd);
  doc()->SetActiveRenderData(second);
  EXPECT_EQ(doc()->GetActiveRenderData(), second);

  PluginVideoPost* a = PluginVideoPost::Alloc(1020896);
  PluginVideoPost* b = PluginVideoPost::Alloc(1020896);
  second->InsertVideoPost(a);
  second->InsertVideoPost(b, a);
  a->SetBit(BIT_VIDEOPOST_DISABLED);
  EXPECT_EQ(second->GetFirstVideoPost(), a);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(a->GetAllBits() & BIT_VIDEOPOST_DISABLED, BIT_VIDEOPOST_DISABLED);
  EXPECT_EQ(b->GetAllBits(), 0);
  EXPECT_EQ(b->GetDocument(), doc());

  // Freeing the active render data makes the document fall back to the one that is left.
  RenderData::Free(second);
  EXPECT_EQ(doc()->GetActiveRenderData(), rd);
}

TEST_F(HostNodeTreeTest, ClonesCarryTagsChildrenAndShaders) {
  BaseObject* op = named("op");
  BaseObject* child = named("child");
  child->InsertUnder(op);
  op->MakeTag(ID_PROBE_TAG);
  op->InsertShader(BaseShader::Alloc(Xbitmap));
  op->GetDataInstance()->SetString(1, "x");
  // Bits are part of what a clone takes over, as the comparison with the copy's bits shows.
  op->SetBit(BIT_ACTIVE);

  BaseObject* copy = static_cast<BaseObject*>(op->GetClone(0, nullptr));
  EXPECT_EQ(copy->GetName(), String("op"));
  EXPECT_EQ(copy->GetDataInstance()->GetString(1), String("x"));
  EXPECT_EQ(copy->GetAllBits(), BIT_ACTIVE);
  ASSERT_NE(copy->GetDown(), nullptr);
  EXPECT_EQ(copy->GetDown()->GetName(), String("child"));
  ASSERT_NE(copy->GetTag(ID_PROBE_TAG), nullptr);
  EXPECT_NE(copy->GetTag(ID_PROBE_TAG)->GetNodeData(), nullptr);
  ASSERT_NE(copy->GetFirstShader(), nullptr);
  EXPECT_EQ(copy->GetFirstShader()->GetType(), Xbitmap);
  // Neither tree was put in a document, so each is freed by its root.
  BaseObject::Free(copy);
  BaseObject::Free(op);
}

TEST_F(HostNodeTreeTest, GeneratorCacheKnowsItsGenerator) {
  BaseObject* gen = named("generator");
  doc()->InsertObject(gen, nullptr, nullptr);
  gen->SetMl(Matrix(Vector(0, 5, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  BaseObject* made = named("made");
  gen->HostSetCache(made);
  EXPECT_EQ(gen->GetCache(), made);
  // A cache is not a child: it has no parent object and reaches its generator through
  // GetCacheParent. Its global matrix still includes the generator's, which gives the offset (0,
  // 5, 0).
  EXPECT_EQ(made->GetUp(), nullptr);
  EXPECT_EQ(made->GetCacheParent(), gen);
  EXPECT_EQ(made->GetMg().off, Vector(0, 5, 0));
}

TEST_F(HostNodeTreeTest, AtomArrayFiltersByType) {
  BaseObject* a = named("a");
  BaseTag* t = BaseTag::Alloc(Ttexture);
  AtomArray* arr = AtomArray::Alloc();
  arr->Append(a);
  arr->Append(t);
  // The same object goes in twice on purpose: the array keeps duplicates, and the filter has to
  // drop both entries.
  arr->Append(a);
  EXPECT_EQ(arr->GetCount(), 3);
  EXPECT_EQ(arr->Find(t), 1);
  arr->FilterObject(Ttexture, NOTOK);
  EXPECT_EQ(arr->GetCount(), 1);
  EXPECT_EQ(arr->GetIndex(0), t);
  EXPECT_EQ(arr->GetIndex(1), nullptr);
  // The array does not own its entries, so the object and the tag are freed separately.
  AtomArray::Free(arr);
  BaseObject::Free(a);
  BaseTag::Free(t);
}

}  // namespace
