/*
 * Runs the plug-in's small commands by id through the test host and checks what they leave in the
 * document, its undo steps, its messages and the dialog log. A test builds a scene with the
 * CommandTest helpers, selects elements by setting BIT_ACTIVE, runs a command and reads the scene
 * back. The UVW and bake commands need one more step: their state must be queried first, because
 * that query remembers the tag which the run then works on. Material conversion is checked here
 * only for its registration.
 */
#include "platform/host/BaseDocument.h"
#include "platform/host/GeDialog.h"
#include "platform/host/UVWTag.h"
#include "source/PluginVersion.h"
#include "tests/source/command_test_support.h"
#include "tests/support/UvwAccess.h"

#include <gmock/gmock.h>

namespace {

using commandtest::CommandTest;
using ::testing::ElementsAre;

class SmallCommandsTest : public CommandTest {};

TEST_F(SmallCommandsTest, CommandsRegisterWithTheirNamesIconsAndHelp) {
  std::vector<std::string> lines;
  // The fixture registers more than commands, hence the filter on the kind. The expected order is
  // the order of the register calls in the CommandTest constructor.
  for (const PluginRecord& r : HostState::get().registrations())
    if (r.kind == PluginKind::Command) lines.push_back(HostHarness::describeRegistration(r));
  EXPECT_THAT(lines, ElementsAre("command 1024339 \"Generate Zorvan UVW Tag\" info 0 icon \"About.tif\" help "
                                 "\"Bake UVW Tag of Zorvan Material\"",
                                 "command 1024338 \"Bake Zorvan Material\" info 0 icon \"About.tif\" help \"Bake "
                                 "Material on Object\"",
                                 "command 1020894 \"About Zorvan\" info 0 icon \"About.tif\" help \"About\"",
                                 "command 1021852 \"Convert Materials to Zorvan\" info 0 icon \"ConvertMats.tif\" "
                                 "help \"Convert Materials\"",
                                 "command 1023984 \"Zorvan Instance\" info 536870912 icon \"instance.tif\" help "
                                 "\"Creates Instances\"",
                                 "command 1024454 \"New Zorvan Material\" info 268435456 icon \"materialhelper.tif\" "
                                 "help \"New Zorvan Material\""));
}

TEST(SmallCommandsNamesTest, AMissingNameRegistersNothingAndSucceeds) {
  // A bare host instead of the fixture, whose constructor would already have registered the
  // commands.
  HostHarness host;
  for (bool (*registerCommand)() :
       {registerGenerateUVWTagCommand, registerBakeZorvanMaterialCommand, registerMyAboutCommand,
        registerConvertMatsCommand, registerCreateInstancesCommand, registerNewZorvanMatCommand})
    EXPECT_TRUE(registerCommand());
  EXPECT_TRUE(host.registrations().empty());
}

TEST_F(SmallCommandsTest, InstancesFollowEachSelectedObjectWithItsNameAndPlacement) {
  BaseObject* a = quad("a");
  BaseObject* b = quad("b", a);
  BaseObject* c = quad("c");
  // The scene is now a and b at the top level with c as the child of b.
  c->InsertUnder(b);
  Matrix ma;
  ma.off = Vector(1, 2, 3);
  a->SetMg(ma);
  Matrix mb;
  mb.off = Vector(0, 10, 0);
  // These axes turn b by 90 degrees about z. The local offset (5, 0, 0) of c therefore lies along
  // b's v1, and its global position is (0, 10, 0) + 5 * (0, 1, 0) = (0, 15, 0). Comparing global
  // matrices below thus also covers a source under a rotated parent.
  mb.v1 = Vector(0, 1, 0);
  mb.v2 = Vector(-1, 0, 0);
  b->SetMg(mb);
  Matrix mc;
  mc.off = Vector(5, 0, 0);
  c->SetMl(mc);
  for (BaseObject* op : {a, b, c}) op->SetBit(BIT_ACTIVE);

  EXPECT_TRUE(host_.runCommand(ID_CREATE_INSTANCES_COMMAND));

  // Each instance sits directly after its source and carries the same name, so every name appears
  // twice in its own list.
  EXPECT_THAT(names(doc()->GetFirstObject()), ElementsAre("a", "a", "b", "b"));
  EXPECT_THAT(names(b->GetDown()), ElementsAre("c", "c"));
  for (BaseObject* source : {a, b, c}) {
    BaseObject* instance = source->GetNext();
    ASSERT_EQ(instance->GetType(), ID_ZORVAN_INSTANCE_OBJECT);
    EXPECT_EQ(instance->GetDataInstance()->GetObjectLink(ZORVAN_INSTANCE_LINK, doc()), source);
    EXPECT_EQ(instance->GetMg(), source->GetMg());
  }
  // One outer element holding three entries: all instances share a single undo step, so one DoUndo
  // is enough to take them back.
  EXPECT_THAT(undoSteps(), ElementsAre(ElementsAre("44 a", "44 b", "44 c")));
  EXPECT_THAT(doc()->HostMessages(), ElementsAre(MSG_UPDATE));
  EXPECT_TRUE(doc()->GetChanged());
  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_THAT(names(doc()->GetFirstObject()), ElementsAre("a", "b"));
}

TEST_F(SmallCommandsTest, WithoutASelectedObjectOneUnlinkedInstanceGoesToTheTop) {
  BaseObject* a = quad("a");
  BaseMaterial* mat = material();
  textureTag(a, mat)->SetBit(BIT_ACTIVE);  // a selected tag is not an object
  EXPECT_TRUE(host_.runCommand(ID_CREATE_INSTANCES_COMMAND));
  BaseObject* instance = doc()->GetFirstObject();
  ASSERT_EQ(instance->GetType(), ID_ZORVAN_INSTANCE_OBJECT);
  EXPECT_EQ(instance->GetNext(), a);
  EXPECT_EQ(instance->GetDataInstance()->GetObjectLink(ZORVAN_INSTANCE_LINK, doc()), nullptr);
  // The new instance also becomes the active object, although no object was selected before.
  EXPECT_EQ(doc()->GetActiveObject(), instance);
  ASSERT_EQ(doc()->HostUndoSteps().size(), 1u);
  EXPECT_EQ(doc()->HostUndoSteps()[0][0].element, instance);
}

TEST_F(SmallCommandsTest, UvwCommandIsEnabledOnlyForOneCustomMaterialTagOnAPolygonObject) {
  BaseMaterial* custom = material();
  BaseMaterial* standard = material(Mmaterial);
  BaseObject* wall = quad("wall");
  BaseObject* cube = BaseObject::Alloc(Ocube);
  doc()->InsertObject(cube, nullptr, nullptr);
  TextureTag* good = textureTag(wall, custom);
  TextureTag* second = textureTag(wall, custom);
  TextureTag* onStandard = textureTag(wall, standard);
  TextureTag* onCube = textureTag(cube, custom);
  struct Case {
    std::vector<BaseList2D*> selected;
    LONG state;
  };
  // An extra selected object does no harm, as {good, wall} shows, but two selected tags turn the
  // commands off even when each would do alone. The other cases each miss one condition: the
  // custom material, the polygon object, or a selected tag.
  for (const Case& c : {Case{{good}, CMD_ENABLED}, Case{{good, wall}, CMD_ENABLED}, Case{{good, second}, 0},
                        Case{{onStandard}, 0}, Case{{onCube}, 0}, Case{{wall}, 0}, Case{{}, 0}}) {
    // The cases share the same elements, so each one starts by clearing the selection of the case
    // before it.
    for (BaseList2D* n :
         {static_cast<BaseList2D*>(wall), static_cast<BaseList2D*>(good), static_cast<BaseList2D*>(second),
          static_cast<BaseList2D*>(onStandard), static_cast<BaseList2D*>(onCube)})
      n->DelBit(BIT_ACTIVE);
    for (BaseList2D* n : c.selected) n->SetBit(BIT_ACTIVE);
    EXPECT_EQ(host_.commandState(ID_GENERATE_UVW_TAG_COMMAND), c.state) << c.selected.size();
    EXPECT_EQ(host_.commandState(ID_BAKE_ZORVAN_MATERIAL_COMMAND), c.state) << c.selected.size();
  }
  auto rec = HostState::get().findPlugin(ID_GENERATE_UVW_TAG_COMMAND);
  // Called directly on the record, because this checks the answer for a null document.
  EXPECT_EQ(rec->command->GetState(nullptr), 0);
}

TEST_F(SmallCommandsTest, UvwCommandPutsTheProjectionIntoANewTagAfterTheTextureTag) {
  BaseMaterial* custom = material();
  BaseObject* wall = quad("wall");
  TextureTag* tag = textureTag(wall, custom);
  // A tag after the texture tag makes the insertion point visible: the new tag must land between
  // the two, not at the end of the list.
  BaseTag* phong = wall->MakeTag(Tphong, tag);
  tag->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
  tag->SetBit(BIT_ACTIVE);

  // More than a check: this query makes the command remember the tag, and without it the run would
  // return false.
  ASSERT_EQ(host_.commandState(ID_GENERATE_UVW_TAG_COMMAND), CMD_ENABLED);
  EXPECT_TRUE(host_.runCommand(ID_GENERATE_UVW_TAG_COMMAND));

  ASSERT_NE(tag->GetNext(), nullptr);
  auto* uvw = static_cast<UVWTag*>(tag->GetNext());
  EXPECT_EQ(uvw->GetNext(), phong);
  ASSERT_EQ(uvw->GetType(), Tuvw);
  // The flat projection of the unit square: u = (x + 1) / 2, v = (1 - y) / 2.
  const UVWStruct corners = uvwOf(uvw, 0);
  // Corner a is at (0, 0), giving u = 1 / 2 and v = 1 / 2. Corner c is at (1, 1), giving u = 2 / 2
  // = 1 and v = 0 / 2 = 0.
  EXPECT_EQ(corners.a, Vector(0.5f, 0.5f, 0));
  EXPECT_EQ(corners.c, Vector(1, 0, 0));
  EXPECT_EQ(tag->GetDataInstance()->GetLong(TEXTURETAG_PROJECTION), TEXTURETAG_PROJECTION_UVW);
  ASSERT_EQ(doc()->HostUndoSteps().size(), 1u);
  // The new tag and the changed projection are entries of the same step, in this order, so the
  // single undo below removes the tag and restores the flat projection together.
  EXPECT_EQ(doc()->HostUndoSteps()[0][0].type, UNDO_NEW);
  EXPECT_EQ(doc()->HostUndoSteps()[0][0].element, uvw);
  EXPECT_EQ(doc()->HostUndoSteps()[0][1].type, UNDO_CHANGE_SMALL);
  EXPECT_EQ(doc()->HostUndoSteps()[0][1].element, tag);
  EXPECT_TRUE(doc()->GetChanged());

  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_EQ(tag->GetNext(), phong);
  EXPECT_EQ(tag->GetDataInstance()->GetLong(TEXTURETAG_PROJECTION), TEXTURETAG_PROJECTION_FLAT);
}

TEST_F(SmallCommandsTest, RememberedTagsMustStillBeSelectedWhenTheCommandRuns) {
  BaseObject* wall = quad("wall");
  TextureTag* tag = textureTag(wall, material());
  tag->SetBit(BIT_ACTIVE);
  EXPECT_FALSE(host_.runCommand(ID_GENERATE_UVW_TAG_COMMAND));  // never asked for its state
  // Each of the two commands is queried, so that both have a remembered tag to find deselected.
  ASSERT_EQ(host_.commandState(ID_GENERATE_UVW_TAG_COMMAND), CMD_ENABLED);
  ASSERT_EQ(host_.commandState(ID_BAKE_ZORVAN_MATERIAL_COMMAND), CMD_ENABLED);
  // The state is deliberately not queried again, so the commands still hold the tag from before
  // and have to notice the change when they run.
  tag->DelBit(BIT_ACTIVE);
  EXPECT_FALSE(host_.runCommand(ID_GENERATE_UVW_TAG_COMMAND));
  EXPECT_FALSE(host_.runCommand(ID_BAKE_ZORVAN_MATERIAL_COMMAND));
  tag->SetBit(BIT_ACTIVE);
  BaseTag* freed = tag;
  // Now the remembered tag no longer exists at all. The command has to return false without
  // relying on the old pointer.
  BaseTag::Free(freed);
  EXPECT_FALSE(host_.runCommand(ID_GENERATE_UVW_TAG_COMMAND));
  EXPECT_EQ(wall->GetTag(Ttexture), nullptr);
  EXPECT_EQ(wall->GetTag(Tuvw), nullptr);
  // The refused runs leave no trace: no UVW tag, no undo step and no message to the user.
  EXPECT_TRUE(doc()->HostUndoSteps().empty());
  EXPECT_TRUE(host_.dialogs().empty());
}

TEST_F(SmallCommandsTest, NewMaterialGoesFirstSelectedInOneUndoStep) {
  // An existing material makes the position visible, as the new one must come before it.
  BaseMaterial* old = namedMaterial("Old", Mmaterial);
  EXPECT_TRUE(host_.runCommand(ID_NEW_ZORVAN_MAT_COMMAND));
  BaseMaterial* made = doc()->GetFirstMaterial();
  ASSERT_EQ(made->GetType(), ID_CUSTOM_ZORVAN_MATERIAL);
  EXPECT_EQ(made->GetNext(), old);
  EXPECT_EQ(doc()->GetActiveMaterial(), made);
  ASSERT_EQ(doc()->HostUndoSteps().size(), 1u);
  EXPECT_EQ(doc()->HostUndoSteps()[0][0].element, made);
  EXPECT_THAT(doc()->HostMessages(), ElementsAre(MSG_UPDATE));
  EXPECT_EQ(HostState::get().eventAddCount(), 1);
}

TEST_F(SmallCommandsTest, AboutShowsTheTitleAndCreditsUntilOk) {
  std::vector<std::string> lines;
  host_.scriptDialog([&](GeDialog& d) {
    // The gadgets are described before OK is pressed, since that press closes the dialog.
    for (const DialogGadget& g : d.HostGadgets()) lines.push_back(DescribeGadget(g));
    EXPECT_TRUE(d.HostPress(DLG_OK));
    EXPECT_FALSE(d.IsOpen());
  });
  EXPECT_TRUE(host_.runCommand(ID_MY_ABOUT_COMMAND));
  ASSERT_EQ(host_.dialogs().size(), 1u);
  EXPECT_EQ(shadertest::utf8(host_.dialogs()[0].title), "About");
  // Guards the fixed indexes below: title, first credit line, separator and button group need four
  // entries.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "statictext 177162 \"" + PLUGIN_TITLE + "\" 0 500 10 border 0");
  EXPECT_THAT(lines[1], ::testing::StartsWith("statictext 177163 \""));
  EXPECT_EQ(lines[2], "separator 0 \"\" 24 500 0");
  EXPECT_EQ(lines.back(), "buttongroup 1 \"\" 0 0 0 buttons 1");
  // Checks whatever lies between the separator and the button group. With exactly four gadgets the
  // loop does not run; with six it checks entries 3 and 4.
  for (size_t i = 3; i + 1 < lines.size(); ++i) EXPECT_THAT(lines[i], ::testing::StartsWith("statictext 177163 \""));
}

}  // namespace
