/*
 * Fills the harness's own document with objects, tags, materials and layers, and checks how it
 * undoes changes, lists the selection and links elements. Undo entries are gathered between
 * StartUndo and EndUndo, and DoUndo takes back the newest finished step as a whole. The fixture's
 * object helper builds the hierarchy in the order of its calls, which the selection tests depend
 * on.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

class HostDocumentTest : public testing::Test {
 protected:
  BaseDocument* doc() { return host_.document(); }

  // Appends a polygon object as the last child of the parent, or as the last top-level object when
  // there is none. InsertObject places an object after its predecessor, so the last sibling is
  // looked up first; for the first object of a level it is null.
  BaseObject* object(const char* name, BaseObject* parent = nullptr) {
    BaseObject* op = BaseObject::Alloc(Opolygon);
    op->SetName(name);
    BaseObject* last = parent ? parent->GetDownLast() : doc()->GetFirstObject();
    while (!parent && last && last->GetNext()) last = last->GetNext();
    doc()->InsertObject(op, parent, last);
    return op;
  }

  HostHarness host_;
};

TEST_F(HostDocumentTest, UndoRemovesNewElementsAndRestoresChangedOnes) {
  BaseObject* a = object("a");
  LayerObject* layer = LayerObject::Alloc();
  doc()->InsertLayer(layer);
  ASSERT_TRUE(doc()->StartUndo());
  BaseObject* added = BaseObject::Alloc(Ocube);
  doc()->InsertObject(added, nullptr, nullptr);
  // A new element is entered after its insertion, but a change must be entered before it is made,
  // since the entry keeps the state to go back to. Were the line for a moved below SetName, undo
  // would bring back "renamed".
  EXPECT_TRUE(doc()->AddUndo(UNDO_NEW, added));
  EXPECT_TRUE(doc()->AddUndo(UNDO_CHANGE_SMALL, a));
  a->SetName("renamed");
  a->SetEditorMode(MODE_OFF);
  a->SetLayerObject(layer);
  a->GetDataInstance()->SetLong(5, 1);
  ASSERT_TRUE(doc()->EndUndo());

  auto steps = doc()->HostUndoSteps();
  ASSERT_EQ(steps.size(), 1u);
  ASSERT_EQ(steps[0].size(), 2u);
  EXPECT_EQ(steps[0][0].type, UNDO_NEW);
  EXPECT_EQ(steps[0][0].element, added);
  EXPECT_EQ(steps[0][1].type, UNDO_CHANGE_SMALL);
  EXPECT_EQ(steps[0][1].element, a);

  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_EQ(doc()->GetFirstObject(), a);
  EXPECT_EQ(a->GetNext(), nullptr);
  EXPECT_EQ(a->GetName(), String("a"));
  EXPECT_EQ(a->GetEditorMode(), MODE_UNDEF);
  EXPECT_EQ(a->GetLayerObject(doc()), nullptr);
  // The container entry is gone altogether, not merely set to 0.
  EXPECT_EQ(a->GetDataInstance()->GetDataPointer(5), nullptr);
  // Undoing uses the step up, so a second DoUndo finds nothing.
  EXPECT_TRUE(doc()->HostUndoSteps().empty());
  EXPECT_FALSE(doc()->DoUndo());
}

TEST_F(HostDocumentTest, UndoStepsNestAndNeedAnOpenStep) {
  BaseObject* a = object("a");
  EXPECT_FALSE(doc()->AddUndo(UNDO_CHANGE_SMALL, a));
  EXPECT_FALSE(doc()->EndUndo());
  doc()->StartUndo();
  // Only the EndUndo that matches the first StartUndo finishes the step. Both entries, the one
  // made inside the inner pair and the one after it, therefore end up in a single step of size 2.
  doc()->StartUndo();
  doc()->AddUndo(UNDO_CHANGE_SMALL, a);
  doc()->EndUndo();
  EXPECT_FALSE(doc()->DoUndo());  // the outer step is still open
  doc()->AddUndo(UNDO_CHANGE_SMALL, a);
  doc()->EndUndo();
  ASSERT_EQ(doc()->HostUndoSteps().size(), 1u);
  EXPECT_EQ(doc()->HostUndoSteps()[0].size(), 2u);
  // A step without entries is not kept.
  doc()->StartUndo();
  doc()->EndUndo();
  EXPECT_EQ(doc()->HostUndoSteps().size(), 1u);
}

TEST_F(HostDocumentTest, UndoSkipsElementsFreedSinceTheirEntry) {
  BaseObject* a = object("a");
  doc()->StartUndo();
  BaseTag* tag = a->MakeTag(Ttexture);
  doc()->AddUndo(UNDO_NEW, tag);
  doc()->AddUndo(UNDO_CHANGE_SMALL, a);
  doc()->EndUndo();
  // The entry outlives its element and reports null from here on. DoUndo passes over it and still
  // restores the name of a from the second entry.
  BaseTag::Free(tag);
  EXPECT_EQ(doc()->HostUndoSteps()[0][0].element, nullptr);
  a->SetName("b");
  EXPECT_TRUE(doc()->DoUndo());
  EXPECT_EQ(a->GetName(), String("a"));
}

TEST_F(HostDocumentTest, SelectionListsObjectsWithTheirTagsDepthFirst) {
  BaseObject* a = object("a");
  BaseObject* child = object("child", a);
  BaseObject* b = object("b");
  BaseTag* tagA = a->MakeTag(Ttexture);
  BaseTag* tagChild = child->MakeTag(Tuvw);
  a->SetBit(BIT_ACTIVE);
  tagA->SetBit(BIT_ACTIVE);
  tagChild->SetBit(BIT_ACTIVE);
  b->SetBit(BIT_ACTIVE);
  AtomArray selection;
  doc()->GetSelection(&selection);
  ASSERT_EQ(selection.GetCount(), 4);
  // Each object is followed by its active tags and then by its children. The child itself is not
  // active, yet its tag is listed, so the walk goes on below objects that are not selected.
  EXPECT_EQ(selection.GetIndex(0), a);
  EXPECT_EQ(selection.GetIndex(1), tagA);
  EXPECT_EQ(selection.GetIndex(2), tagChild);
  EXPECT_EQ(selection.GetIndex(3), b);
  // NOTOK leaves one of the two tests out. Counting by Obase finds the two polygon objects;
  // counting by the exact type Ttexture finds tagA but not the Tuvw tag.
  EXPECT_EQ(selection.GetCountTI(NOTOK, Obase), 2);
  EXPECT_EQ(selection.GetCountTI(Ttexture, NOTOK), 1);
  EXPECT_EQ(doc()->GetActiveObject(), a);

  // SELECTION_NEW also clears the active bits of tags: of the four earlier entries none is left,
  // only the child.
  doc()->SetActiveObject(child, SELECTION_NEW);
  AtomArray after;
  doc()->GetSelection(&after);
  ASSERT_EQ(after.GetCount(), 1);
  EXPECT_EQ(after.GetIndex(0), child);
}

TEST_F(HostDocumentTest, MaterialSelectionAndUpdates) {
  BaseMaterial* m1 = BaseMaterial::Alloc(Mmaterial);
  BaseMaterial* m2 = BaseMaterial::Alloc(Mmaterial);
  doc()->InsertMaterial(m1);
  doc()->InsertMaterial(m2, m1);
  doc()->SetActiveMaterial(m2, SELECTION_NEW);
  doc()->SetActiveMaterial(m1, SELECTION_ADD);
  AtomArray selection;
  doc()->GetActiveMaterials(&selection);
  ASSERT_EQ(selection.GetCount(), 2);
  // The materials come in document order, although m2 was selected first.
  EXPECT_EQ(selection.GetIndex(0), m1);
  EXPECT_EQ(selection.GetIndex(1), m2);
  doc()->SetActiveMaterial(m1, SELECTION_SUB);
  EXPECT_EQ(doc()->GetActiveMaterial(), m2);
  m2->Update(TRUE, TRUE);
  EXPECT_EQ(m2->HostUpdateCount(), 1);
}

TEST_F(HostDocumentTest, LayersLieInTheDocumentsLayerList) {
  GeListHead* layers = doc()->GetLayerObjectRoot();
  ASSERT_NE(layers, nullptr);
  LayerObject* layer = LayerObject::Alloc();
  // Inserting through the list head has the same effect as InsertLayer: the document finds the
  // layer. The head does not count as a parent, so GetUp gives null.
  layers->InsertLast(layer);
  EXPECT_EQ(doc()->GetFirstLayer(), layer);
  EXPECT_EQ(layer->GetDocument(), doc());
  EXPECT_EQ(layer->GetUp(), nullptr);
  layers->Message(MSG_CHANGE);
  EXPECT_THAT(layers->HostMessages(), ElementsAre(MSG_CHANGE));
  // Materials have a layer as objects do.
  BaseMaterial* mat = BaseMaterial::Alloc(Mmaterial);
  doc()->InsertMaterial(mat);
  mat->SetLayerObject(layer);
  EXPECT_EQ(mat->GetLayerObject(doc()), layer);
  doc()->Message(MSG_UPDATE);
  EXPECT_THAT(doc()->HostMessages(), ElementsAre(MSG_UPDATE));
  EXPECT_FALSE(doc()->GetChanged());
  doc()->SetChanged();
  EXPECT_TRUE(doc()->GetChanged());
}

TEST_F(HostDocumentTest, InsertingAfterANestedObjectKeepsItsParent) {
  BaseObject* parent = object("parent");
  BaseObject* child = object("child", parent);
  BaseObject* next = BaseObject::Alloc(Ocube);
  // No parent is passed; the predecessor alone decides the level, and the new object becomes the
  // child's sibling under the same parent.
  doc()->InsertObject(next, nullptr, child);
  EXPECT_EQ(child->GetNext(), next);
  EXPECT_EQ(next->GetUp(), parent);
}

}  // namespace
