/*
 * Checks the command that replaces standard materials by custom ones, and the helper that collects
 * texture tags. The tests fill a document, queue the answer to the selection question where one is
 * expected, run the command, and then compare the material list, tag links, layers and undo steps.
 * The replaced materials are not deleted but parked on a layer named "Old Materials".
 */
#include "platform/host/GeListHead.h"
#include "platform/host/LayerObject.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/command_test_support.h"

#include <gmock/gmock.h>

namespace {

using commandtest::CommandTest;
using ::testing::ElementsAre;

// Ending of a materials() line, which is the name, a space and the type id: "Red" + kCustom is
// "Red 1024337". It marks custom materials, and kStandard marks those made as Mmaterial.
const std::string kCustom = " 1024337";
const std::string kStandard = " 5703";

class ConvertMaterialsTest : public CommandTest {
 protected:
  // Walks the top-level layers and returns the first one with the name, or null. The null result
  // is used after the undo to show that the layer is gone.
  LayerObject* layerNamed(const char* name) {
    for (LayerObject* l = doc()->GetFirstLayer(); l; l = l->GetNext())
      if (l->GetName() == String(name)) return l;
    return nullptr;
  }
};

// An empty document is not an error: the command returns true, but creates no layer and records no
// undo step.
TEST_F(ConvertMaterialsTest, WithoutMaterialsNothingIsAskedOrChanged) {
  EXPECT_TRUE(host_.runCommand(ID_CONVERT_MATS_COMMAND));
  EXPECT_TRUE(host_.dialogs().empty());
  EXPECT_EQ(doc()->GetFirstLayer(), nullptr);
  EXPECT_TRUE(undoSteps().empty());
}

// Covers a plain material, one with a layer of its own, and one that is already custom. The tag on
// the child object shows that relinking also reaches objects below the top level.
TEST_F(ConvertMaterialsTest, AllMaterialsAreReplacedInTheirOrderAndTheirTagsRelinked) {
  BaseMaterial* red = namedMaterial("Red", Mmaterial);
  BaseMaterial* blue = namedMaterial("Blue", Mmaterial);
  doc()->InsertMaterial(blue, red);
  BaseMaterial* keep = namedMaterial("Keep", ID_CUSTOM_ZORVAN_MATERIAL);
  doc()->InsertMaterial(keep, blue);
  keep->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_PHONG);
  LayerObject* own = LayerObject::Alloc();
  own->SetName("Walls");
  doc()->InsertLayer(own);
  // The replacement has to take over this layer before the old material moves to "Old Materials";
  // newBlue is checked for it below.
  blue->SetLayerObject(own);
  BaseObject* wall = quad("wall");
  TextureTag* redTag = textureTag(wall, red);
  TextureTag* keepTag = textureTag(wall, keep);
  BaseObject* child = quad("child");
  child->InsertUnder(wall);
  TextureTag* blueTag = textureTag(child, blue);

  EXPECT_TRUE(host_.runCommand(ID_CONVERT_MATS_COMMAND));

  EXPECT_TRUE(host_.dialogs().empty());  // nothing selected: no question
  EXPECT_THAT(materials(),
              ElementsAre("Red" + kCustom, "Blue" + kCustom, "Red" + kStandard, "Blue" + kStandard, "Keep" + kCustom));
  BaseMaterial* newRed = doc()->GetFirstMaterial();
  BaseMaterial* newBlue = newRed->GetNext();
  EXPECT_EQ(redTag->GetMaterial(), newRed);
  EXPECT_EQ(blueTag->GetMaterial(), newBlue);
  EXPECT_EQ(keepTag->GetMaterial(), keep);
  // A custom material keeps its settings.
  EXPECT_EQ(keep->GetDataInstance()->GetLong(ZMAT_TYPE), ZMAT_TYPE_PHONG);

  LayerObject* old = layerNamed("Old Materials");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(red->GetLayerObject(doc()), old);
  EXPECT_EQ(blue->GetLayerObject(doc()), old);
  EXPECT_EQ(newRed->GetLayerObject(doc()), nullptr);
  EXPECT_EQ(newBlue->GetLayerObject(doc()), own);
  EXPECT_EQ(keep->GetLayerObject(doc()), nullptr);
  EXPECT_THAT(doc()->GetLayerObjectRoot()->HostMessages(), ElementsAre(MSG_CHANGE));
  EXPECT_THAT(doc()->HostMessages(), ElementsAre(MSG_UPDATE));
  EXPECT_EQ(HostState::get().eventAddCount(), 1);
  // One step holds everything, beginning with the new layer. Blue is recorded before Red, the
  // reverse of their order in the document, yet the new materials end up as Red, Blue. The unnamed
  // "42 " entries stand for the relinked tags: the next test has no tags and no such entries.
  EXPECT_THAT(undoSteps(),
              ElementsAre(ElementsAre("44 Old Materials", "44 Blue", "42 Blue", "42 ", "44 Red", "42 Red", "42 ")));

  // One undo takes it all back.
  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_THAT(materials(), ElementsAre("Red" + kStandard, "Blue" + kStandard, "Keep" + kCustom));
  EXPECT_EQ(redTag->GetMaterial(), red);
  EXPECT_EQ(blueTag->GetMaterial(), blue);
  EXPECT_EQ(layerNamed("Old Materials"), nullptr);
  EXPECT_EQ(blue->GetLayerObject(doc()), own);
}

TEST_F(ConvertMaterialsTest, TheAnswerDecidesBetweenTheSelectionAndAllAndTheLayerIsReused) {
  BaseMaterial* a = namedMaterial("A", Mmaterial);
  BaseMaterial* b = namedMaterial("B", Mmaterial);
  doc()->InsertMaterial(b, a);
  doc()->SetActiveMaterial(b);

  // Something is selected this time, so the command asks, and the answer has to be queued before
  // it runs.
  host_.answerYes();
  EXPECT_TRUE(host_.runCommand(ID_CONVERT_MATS_COMMAND));
  ASSERT_EQ(host_.dialogs().size(), 1u);
  EXPECT_EQ(host_.dialogs()[0].kind, DialogKind::Question);
  EXPECT_EQ(shadertest::utf8(host_.dialogs()[0].title), "Convert only selected materials?");
  EXPECT_THAT(materials(), ElementsAre("B" + kCustom, "A" + kStandard, "B" + kStandard));

  // Answering no converts every material that is not yet a custom one; the old layer is found again.
  doc()->SetActiveMaterial(a);
  host_.answerNo();
  EXPECT_TRUE(host_.runCommand(ID_CONVERT_MATS_COMMAND));
  // The standard B is still in the document after the first run, so converting everything replaces
  // it again and a second custom B appears.
  EXPECT_THAT(materials(), ElementsAre("A" + kCustom, "B" + kCustom, "B" + kCustom, "A" + kStandard, "B" + kStandard));
  LONG layers = 0;
  for (LayerObject* l = doc()->GetFirstLayer(); l; l = l->GetNext()) ++layers;
  EXPECT_EQ(layers, 1);
  auto steps = undoSteps();
  ASSERT_EQ(steps.size(), 2u);
  // No "Old Materials" entry this time, since the layer from the first run is used again.
  EXPECT_THAT(steps[1], ElementsAre("44 B", "42 B", "44 A", "42 A"));
}

// Expects an object's own tags first, then those of its children, then those of the next object.
// The UVW tag between t1 and t2 must be passed over without ending the search.
TEST_F(ConvertMaterialsTest, TextureTagsAreGatheredPerObjectThenItsChildren) {
  BaseMaterial* mat = namedMaterial("M", Mmaterial);
  BaseObject* first = quad("first");
  BaseObject* second = quad("second", first);
  BaseObject* inner = quad("inner");
  inner->InsertUnder(first);
  TextureTag* t1 = textureTag(first, mat);
  first->MakeTag(Tuvw);
  TextureTag* t2 = textureTag(first, mat);
  TextureTag* t3 = textureTag(inner, mat);
  TextureTag* t4 = textureTag(second, mat);
  AtomArray tags;
  gatherTextureTags(doc()->GetFirstObject(), &tags);
  ASSERT_EQ(tags.GetCount(), 4);
  EXPECT_EQ(tags.GetIndex(0), t1);
  EXPECT_EQ(tags.GetIndex(1), t2);
  EXPECT_EQ(tags.GetIndex(2), t3);
  EXPECT_EQ(tags.GetIndex(3), t4);
}

}  // namespace
