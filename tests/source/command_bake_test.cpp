/*
 * Drives the bake command and its dialog through a scripted host and checks what they leave in the
 * document and on disk. A test builds the "wall" scene, queues the user's input as a dialog
 * script, then runs the command or opens a dialog directly, so a script has to be queued before
 * the dialog opens. Later tests leave out the command and look at the dialog alone: its gadgets,
 * the settings container it builds, its behaviour while a thread is running, and the swap of a
 * shader for an image.
 */
#include "platform/host/BaseBitmap.h"
#include "platform/host/GeDialog.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "source/command/BakeChannels.h"
#include "source/command/BakeZorvanMaterialCommand.h"
#include "source/command/BakeZorvanMaterialDialog.h"
#include "source/command/BakeZorvanMaterialThread.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/matexport_test_support.h"
#include "tests/support/NonRegularFiles.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace {

using matexporttest::ID_TEST_COLOUR_SHADER;
using ::testing::ElementsAre;
namespace fs = plugintest::fs;

// Tests call buildWall first and then either bake, which goes through the registered command, or a
// dialog built on the same tag, object and material. The scene pointers stay null until buildWall
// has run.
class BakeTest : public matexporttest::MaterialExportTest {
 protected:
  BakeTest() {
    // Without the registration bake would have no command to run. The "out" folder starts empty,
    // which lets tests count the files in it or expect none.
    EXPECT_TRUE(registerBakeZorvanMaterialCommand());
    fs::create_directories(dir_ / "out");
  }

  // A diffuse custom material "Wall" whose albedo, emission and bump read the test's colour shader and whose
  // displacement is ZSL code, on a one-quad polygon object "wall" (after a Phong tag), its tag selected.
  void buildWall(LONG projection = TEXTURETAG_PROJECTION_FLAT) {
    wallMaterial = customMaterial("Wall", ZMAT_TYPE_DIFFUSE);
    BaseContainer* bc = wallMaterial->GetDataInstance();
    // Only these four channels are switched on. Sigma, exponent and blend stay as the new material
    // has them, and the expected settings and file counts of later tests rest on that.
    for (LONG enable : {ZMAT_ALBEDO_ENABLE, ZMAT_EMISSION_ENABLE, ZMAT_BUMP_ENABLE, ZMAT_DISPLACEMENT_ENABLE})
      bc->SetBool(enable, TRUE);
    for (LONG link : {ZMAT_ALBEDO_SHADER, ZMAT_EMISSION_SHADER, ZMAT_BUMP_SHADER})
      linkedShader(wallMaterial, link, ID_TEST_COLOUR_SHADER);
    linkedShader(wallMaterial, ZMAT_DISPLACEMENT_SHADER, ID_ZSL_SHADER);

    wall = geometrytest::makeQuad("wall");
    doc()->InsertObject(wall, nullptr, nullptr);
    BaseTag* phong = wall->MakeTag(Tphong);
    // Passing the Phong tag as predecessor puts the texture tag right behind it. The first bake
    // test checks that the clone keeps this order.
    tag = static_cast<TextureTag*>(wall->MakeTag(Ttexture, phong));
    tag->SetMaterial(wallMaterial);
    tag->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, projection);
    // The command works on the selected tag; bake expects it to be enabled before running it.
    tag->SetBit(BIT_ACTIVE);
  }

  // Runs the command with a user who enters the path and a small size and presses "Bake Shaders".
  Bool bake(const std::string& path, std::function<void(GeDialog&)> before = nullptr) {
    // The script is queued now and plays when the command opens its dialog. The optional callback
    // goes first, so a test can untick channels before the button is pressed.
    host_.scriptDialog([=](GeDialog& d) {
      if (before) before(d);
      d.HostEnter(IDC_BAKE_PATH, GeData(toHostString(path)));
      d.HostEnter(IDC_BAKE_RES_X, GeData(LONG(8)));
      // The size of 8 by 4 keeps the bake quick, and its unequal sides would reveal swapped width
      // and height in the image checks.
      d.HostEnter(IDC_BAKE_RES_Y, GeData(LONG(4)));
      d.HostPress(IDC_BAKE_SHADERS_BUTTON);
    });
    EXPECT_EQ(host_.commandState(ID_BAKE_ZORVAN_MATERIAL_COMMAND), CMD_ENABLED);
    return host_.runCommand(ID_BAKE_ZORVAN_MATERIAL_COMMAND);
  }

  // Flattens the undo steps into "type name" lines in recorded order. An element without a name
  // gives a trailing space, as in "42 ", while a missing element gives "-". Step boundaries are
  // lost here, so a test that cares about them has to undo and look.
  std::vector<std::string> undoEntries() {
    std::vector<std::string> out;
    for (const auto& step : doc()->HostUndoSteps())
      for (const auto& e : step)
        out.push_back(std::to_string(e.type) + " " + (e.element ? shadertest::utf8(e.element->GetName()) : "-"));
    return out;
  }

  // Tells three states of a shader link apart in one string: "none" without a shader, "type N" for
  // a shader that is not a bitmap, and otherwise the file the bitmap shader reads. A replaced
  // channel therefore compares equal to a path and an untouched one to its type.
  static std::string shaderFile(BaseMaterial* mat, LONG link) {
    auto* s = static_cast<BaseShader*>(mat->GetDataInstance()->GetLink(link, nullptr, Xbase));
    if (!s) return "none";
    if (s->GetType() != Xbitmap) return "type " + std::to_string(s->GetType());
    return shadertest::utf8(s->GetDataInstance()->GetFilename(BITMAPSHADER_FILENAME).GetString());
  }

  BaseMaterial* wallMaterial = nullptr;
  PolygonObject* wall = nullptr;
  TextureTag* tag = nullptr;
};

// Follows one full bake: files, cloned object and material, untouched source, undo record, and
// finally the undo itself. The entered name "wall.png" serves as a stem: the channel name is added
// and the extension becomes "jpg", as in "wall_albedo.jpg".
TEST_F(BakeTest, BakesTheChosenChannelsIntoImagesThatTheClonedMaterialReads) {
  buildWall();
  const std::string out = dir_ / "out";
  ASSERT_TRUE(bake(out + "/wall.png"));

  // The images: colour for albedo and emission, grey for bump; the ZSL displacement is never baked.
  for (const char* name : {"wall_albedo.jpg", "wall_emission.jpg", "wall_bump.jpg"}) {
    BaseBitmap* image = BaseBitmap::Alloc();
    // The size and pixel checks below need a loaded image, so a failed load ends the test here.
    ASSERT_EQ(image->Init(Filename(toHostString(out + "/" + name))), IMAGE_OK) << name;
    EXPECT_EQ(image->GetBw(), 8);
    EXPECT_EQ(image->GetBh(), 4);
    LONG r = 0, g = 0, b = 0;
    // Column 3, row 2 lies inside the 8 by 4 image. The colours are compared with a tolerance of 3
    // because JPEG compression does not keep exact values.
    image->GetPixel(3, 2, &r, &g, &b);
    if (std::string(name) == "wall_bump.jpg") {
      // (255 + 128 + 64) / 3 = 447 / 3 = 149. Red and blue are equal since the image is grey.
      EXPECT_NEAR(r, 149, 3) << name;  // the mean of 255, 128 and 64
      EXPECT_EQ(r, b);
    } else {
      EXPECT_NEAR(r, 255, 3) << name;
      EXPECT_NEAR(g, 128, 3) << name;
      EXPECT_NEAR(b, 64, 3) << name;
    }
    BaseBitmap::Free(image);
  }
  EXPECT_FALSE(fs::exists(out + "/wall_displacement.jpg"));
  // Exactly three files also proves that no "wall.png" was written under the entered name.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);

  // The clone of the object leads the document and carries the clone of the material; the source is hidden.
  BaseObject* clone = doc()->GetFirstObject();
  // Everything below reads through the clone, so the test stops if the first object is still the
  // source.
  ASSERT_NE(clone, wall);
  EXPECT_EQ(clone->GetNext(), wall);
  EXPECT_EQ(wall->GetEditorMode(), MODE_OFF);
  EXPECT_EQ(wall->GetRenderMode(), MODE_OFF);
  EXPECT_EQ(clone->GetEditorMode(), MODE_UNDEF);
  BaseMaterial* baked = doc()->GetFirstMaterial();
  ASSERT_NE(baked, wallMaterial);
  EXPECT_EQ(baked->GetNext(), wallMaterial);
  EXPECT_EQ(baked->GetNext()->GetNext(), nullptr);  // the bake's temporary material is gone
  BaseTag* cloneTag = clone->GetTag(Ttexture);
  ASSERT_NE(cloneTag, nullptr);
  EXPECT_EQ(cloneTag->GetPred()->GetType(), Tphong);
  ASSERT_EQ(cloneTag->GetType(), Ttexture);
  EXPECT_EQ(static_cast<TextureTag*>(cloneTag)->GetMaterial(), baked);
  // The images are laid out by UVW coordinates, so the clone's tag has to switch from flat to UVW
  // projection, and the new UVW tag has to follow it directly. The source tag keeps its flat
  // projection and its material.
  EXPECT_EQ(cloneTag->GetDataInstance()->GetLong(TEXTURETAG_PROJECTION), TEXTURETAG_PROJECTION_UVW);
  ASSERT_NE(cloneTag->GetNext(), nullptr);
  EXPECT_EQ(cloneTag->GetNext()->GetType(), Tuvw);
  EXPECT_EQ(tag->GetMaterial(), wallMaterial);
  EXPECT_EQ(tag->GetDataInstance()->GetLong(TEXTURETAG_PROJECTION), TEXTURETAG_PROJECTION_FLAT);

  EXPECT_EQ(shaderFile(baked, ZMAT_ALBEDO_SHADER), out + "/wall_albedo.jpg");
  EXPECT_EQ(shaderFile(baked, ZMAT_EMISSION_SHADER), out + "/wall_emission.jpg");
  EXPECT_EQ(shaderFile(baked, ZMAT_BUMP_SHADER), out + "/wall_bump.jpg");
  // A channel without an image keeps the kind of shader it had, here the ZSL one. The source
  // material still holds its colour shader, which shows that the images went into the clone alone.
  EXPECT_EQ(shaderFile(baked, ZMAT_DISPLACEMENT_SHADER), "type " + std::to_string(ID_ZSL_SHADER));
  EXPECT_EQ(shaderFile(wallMaterial, ZMAT_ALBEDO_SHADER), "type " + std::to_string(ID_TEST_COLOUR_SHADER));
  EXPECT_EQ(baked->HostUpdateCount(), 1);

  // The last entry, "44 ", belongs to the UVW tag made for the flat projection: the test that
  // starts with UVW projection and a tag of its own records only the first four.
  EXPECT_THAT(undoEntries(), ElementsAre("44 wall", "44 Wall", "42 wall", "42 ", "44 "));
  EXPECT_THAT(doc()->HostMessages(), ElementsAre(MSG_UPDATE));
  EXPECT_TRUE(doc()->GetChanged());
  EXPECT_TRUE(host_.messageDialogs().empty());
  ASSERT_EQ(host_.dialogs().size(), 1u);
  EXPECT_EQ(shadertest::utf8(host_.dialogs()[0].title), "Bake Dialog");

  // The clones and the hidden source are one undo step.
  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_EQ(doc()->GetFirstObject(), wall);
  EXPECT_EQ(wall->GetNext(), nullptr);
  EXPECT_EQ(wall->GetEditorMode(), MODE_UNDEF);
  EXPECT_EQ(wall->GetRenderMode(), MODE_UNDEF);
  EXPECT_EQ(doc()->GetFirstMaterial(), wallMaterial);
  EXPECT_EQ(wallMaterial->GetNext(), nullptr);
}

// A failed save does not fail the command: it still returns true and the clone stays in the
// document. Only the failed channel keeps its old shader.
TEST_F(BakeTest, AChannelWhoseImageCannotBeSavedKeepsItsShaderAndIsReported) {
  buildWall();
  const std::string missing = dir_ / "no-such-folder/wall.png";
  ASSERT_TRUE(bake(missing, [](GeDialog& d) {
    // Emission and bump are unticked so that albedo is the one channel that can fail, which makes
    // the exact list of one message possible.
    d.HostEnter(IDC_BAKE_EMISSION, GeData(LONG(0)));
    d.HostEnter(IDC_BAKE_BUMP, GeData(LONG(0)));
  }));
  BaseMaterial* baked = doc()->GetFirstMaterial();
  ASSERT_NE(baked, wallMaterial);
  EXPECT_EQ(shaderFile(baked, ZMAT_ALBEDO_SHADER), "type " + std::to_string(ID_TEST_COLOUR_SHADER));
  EXPECT_THAT(host_.messageDialogs(), ElementsAre("Baking channel albedo failed."));
  EXPECT_THAT(host_.console(), ::testing::Contains("Baking channel albedo failed."));
}

// Only a regular file is replaced by a channel's image: a FIFO there (which the host would block on) stays.
TEST_F(BakeTest, AChannelImageIsNeverWrittenOverAFifo) {
  buildWall();
  // The FIFO has to carry the derived channel name, not the entered "wall.png", because the
  // channel name is where the image would go.
  testsupport::makeNonRegular(dir_ / "wall_albedo.jpg", testsupport::NonRegular::Fifo);
  ASSERT_TRUE(bake(dir_ / "wall.png", [](GeDialog& d) {
    d.HostEnter(IDC_BAKE_EMISSION, GeData(LONG(0)));
    d.HostEnter(IDC_BAKE_BUMP, GeData(LONG(0)));
  }));
  EXPECT_THAT(host_.messageDialogs(), ElementsAre("Baking channel albedo failed."));
  EXPECT_EQ(testsupport::kindAt(dir_ / "wall_albedo.jpg"), "FIFO");
}

// With UVW projection and an existing UVW tag there is nothing to generate. The clone has five
// tags, not six, and the undo record lacks the entry for a new tag.
TEST_F(BakeTest, AProjectionThatIsAlreadyUvwMappingUsesTheObjectsUvwTag) {
  buildWall(TEXTURETAG_PROJECTION_UVW);
  wall->MakeTag(Tuvw, tag);
  ASSERT_TRUE(bake(dir_ / "out/wall.png"));
  BaseObject* clone = doc()->GetFirstObject();
  ASSERT_NE(clone, wall);
  LONG tags = 0;
  for (BaseTag* t = clone->GetFirstTag(); t; t = t->GetNext()) ++tags;
  EXPECT_EQ(tags, 5);  // points, polygons, Phong, texture and UVW
  EXPECT_THAT(undoEntries(), ElementsAre("44 wall", "44 Wall", "42 wall", "42 "));
  EXPECT_TRUE(fs::exists(dir_ / "out/wall_albedo.jpg"));
}

// UVW projection without a UVW tag leaves the bake without coordinates. The command still returns
// true, but the clones are gone, the source is visible again, no undo step remains and no image
// was written.
TEST_F(BakeTest, WithoutAUvwTagTheBakeStartIsUndone) {
  buildWall(TEXTURETAG_PROJECTION_UVW);
  ASSERT_TRUE(bake(dir_ / "out/wall.png"));
  EXPECT_EQ(doc()->GetFirstObject(), wall);
  EXPECT_EQ(wall->GetNext(), nullptr);
  EXPECT_EQ(wall->GetEditorMode(), MODE_UNDEF);
  EXPECT_EQ(doc()->GetFirstMaterial(), wallMaterial);
  EXPECT_EQ(wallMaterial->GetNext(), nullptr);
  EXPECT_TRUE(doc()->HostUndoSteps().empty());
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

// Uses its own script because bake would enter a path. The button press is refused and the dialog
// stays open, so the user can still enter a file name.
TEST_F(BakeTest, AnEmptyPathIsRefusedAndChangesNothing) {
  buildWall();
  host_.scriptDialog([](GeDialog& d) {
    EXPECT_FALSE(d.HostPress(IDC_BAKE_SHADERS_BUTTON));
    EXPECT_TRUE(d.IsOpen());
  });
  EXPECT_EQ(host_.commandState(ID_BAKE_ZORVAN_MATERIAL_COMMAND), CMD_ENABLED);
  EXPECT_TRUE(host_.runCommand(ID_BAKE_ZORVAN_MATERIAL_COMMAND));
  EXPECT_THAT(host_.messageDialogs(), ElementsAre("You have to specify a file to save to."));
  EXPECT_EQ(doc()->GetFirstObject(), wall);
  EXPECT_EQ(wall->GetNext(), nullptr);
  EXPECT_TRUE(doc()->HostUndoSteps().empty());
}

TEST_F(BakeTest, TheDialogOffersTheChannelsThatTheMaterialTypeUses) {
  buildWall();
  std::vector<std::string> lines;
  struct Case {
    LONG type;
    std::vector<LONG> enabled;
  };
  const std::vector<LONG> boxes = {IDC_BAKE_ALBEDO,       IDC_BAKE_SIGMA,    IDC_BAKE_EXPONENT, IDC_BAKE_BUMP,
                                   IDC_BAKE_DISPLACEMENT, IDC_BAKE_EMISSION, IDC_BAKE_BLEND};
  const std::vector<LONG> all = boxes;
  // Pairs a material type with the boxes it may offer. Blend is usable in every case, even for the
  // null type, while sigma appears only for Oren-Nayar and coating.
  for (const Case& c :
       {Case{ZMAT_TYPE_DIFFUSE,
             {IDC_BAKE_ALBEDO, IDC_BAKE_BUMP, IDC_BAKE_DISPLACEMENT, IDC_BAKE_EMISSION, IDC_BAKE_BLEND}},
        Case{
            ZMAT_TYPE_OREN_NAYAR,
            {IDC_BAKE_ALBEDO, IDC_BAKE_SIGMA, IDC_BAKE_BUMP, IDC_BAKE_DISPLACEMENT, IDC_BAKE_EMISSION, IDC_BAKE_BLEND}},
        Case{ZMAT_TYPE_PHONG,
             {IDC_BAKE_ALBEDO, IDC_BAKE_EXPONENT, IDC_BAKE_BUMP, IDC_BAKE_DISPLACEMENT, IDC_BAKE_EMISSION,
              IDC_BAKE_BLEND}},
        Case{ZMAT_TYPE_SPECULAR, {IDC_BAKE_BUMP, IDC_BAKE_DISPLACEMENT, IDC_BAKE_EMISSION, IDC_BAKE_BLEND}},
        Case{ZMAT_TYPE_GLOSSY_TRANSPARENT,
             {IDC_BAKE_EXPONENT, IDC_BAKE_BUMP, IDC_BAKE_DISPLACEMENT, IDC_BAKE_EMISSION, IDC_BAKE_BLEND}},
        Case{ZMAT_TYPE_BLEND, {IDC_BAKE_BLEND}}, Case{ZMAT_TYPE_NULL, {IDC_BAKE_BLEND}},
        Case{ZMAT_TYPE_COATING, all}}) {
    // The same material is used for all cases, so the type is set anew each time. The shaders
    // added in the first round stay, and the link check below keeps later rounds from adding more.
    wallMaterial->GetDataInstance()->SetLong(ZMAT_TYPE, c.type);
    // Every channel switched on with a shader, so that only the type clears a box.
    for (const BakeChannel& ch : kBakeChannels) {
      wallMaterial->GetDataInstance()->SetBool(ch.enableId, TRUE);
      if (!wallMaterial->GetDataInstance()->GetLink(ch.shaderId, doc(), Xbase))
        linkedShader(wallMaterial, ch.shaderId, ID_TEST_COLOUR_SHADER);
    }
    // Built only after the material is set up, with a new dialog for each type, so that its boxes
    // reflect the type under test.
    BakeZorvanMaterialDialog dialog(doc(), tag, wall, wallMaterial);
    host_.scriptDialog([&](GeDialog& d) {
      for (LONG box : boxes) {
        // A box outside the list has to be both greyed out and unticked: greying alone would leave
        // a tick that the user cannot remove.
        const bool usable = std::find(c.enabled.begin(), c.enabled.end(), box) != c.enabled.end();
        EXPECT_EQ(d.HostGadget(box)->enabled, usable) << c.type << " " << box;
        Bool on = FALSE;
        d.GetBool(box, on);
        EXPECT_EQ(on != FALSE, usable) << c.type << " " << box;
      }
    });
    EXPECT_TRUE(dialog.Open(FALSE, 0));
  }
}

TEST_F(BakeTest, LayoutDefaultsAndSettings) {
  buildWall();
  // A channel switched on without a shader opens unticked.
  wallMaterial->GetDataInstance()->SetBool(ZMAT_SIGMA_ENABLE, TRUE);
  BakeZorvanMaterialDialog dialog(doc(), tag, wall, wallMaterial);
  std::vector<std::string> lines;
  std::vector<LONG> settingIds;
  BaseContainer settings;
  // The answers are used in the order they are queued: the first browse is cancelled and the
  // second returns the path.
  host_.answerCancel();
  host_.answerPath("/out/wall.png");
  host_.scriptDialog([&](GeDialog& d) {
    for (const DialogGadget& g : d.HostGadgets()) lines.push_back(DescribeGadget(g));
    // Text is put in first, since otherwise an empty path after the cancelled choice would prove
    // nothing.
    d.SetString(IDC_BAKE_PATH, "kept");
    d.HostPress(IDC_BAKE_BROWSE);
    String path;
    d.GetString(IDC_BAKE_PATH, path);
    EXPECT_EQ(path, String(""));  // a cancelled choice empties the path
    d.HostPress(IDC_BAKE_BROWSE);
    // Taken after the second browse and while the dialog is open, so the container holds the
    // chosen path under 80001.
    settings = dialog.makeBakeSettings();
  });
  ASSERT_TRUE(dialog.Open(FALSE, 0));
  EXPECT_THAT(
      lines,
      ElementsAre("group 10009 \"Channels\" 56 0 0 columns 2 rows 0 group flags 16384 border 1 space 3 3 3 3",
                  "checkbox 10002 \"Albedo\" 8 200 10 in 0", "checkbox 10007 \"Sigma\" 8 200 10 in 0",
                  "checkbox 10006 \"Exponent\" 8 200 10 in 0", "checkbox 10004 \"Bump\" 8 200 10 in 0",
                  "checkbox 10005 \"Displacement\" 8 200 10 in 0", "checkbox 10003 \"Emission\" 8 200 10 in 0",
                  "checkbox 10008 \"Blend\" 8 200 10 in 0",
                  "group 10010 \"Save to...\" 56 0 0 columns 2 rows 0 group flags 16384 border 1 space 3 3 3 3",
                  "edittext 10017 \"\" 8 300 10 edit flags 0 in 8", "button 10018 \"...\" 8 20 10 in 8",
                  "group 10010 \"Bake Settings\" 56 0 0 columns 2 rows 0 group flags 16384 border 1 space 3 3 "
                  "3 3",
                  "statictext 10014 \"Res X\" 8 100 10 border 0 in 11", "editnumber 10011 \"\" 8 100 10 in 11",
                  "statictext 10015 \"Res Y\" 8 100 10 border 0 in 11", "editnumber 10012 \"\" 8 100 10 in 11",
                  "statictext 10016 \"Pixel Border\" 8 100 10 border 0 in 11", "editnumber 10013 \"\" 8 100 10 in 11",
                  "statictext 10019 \"Super Sampling\" 8 100 10 border 0 in 11", "editnumber 10020 \"\" 8 100 10 in 11",
                  "button 10001 \"Bake Shaders\" 0 150 20"));
  // The bake dialog and the two file choices make three. Index 1 is the first file choice, opened
  // after the bake dialog.
  ASSERT_EQ(host_.dialogs().size(), 3u);
  EXPECT_EQ(shadertest::utf8(host_.dialogs()[1].title), "Save image to...");

  std::vector<std::pair<LONG, std::string>> entries;
  for (LONG i = 0; i < settings.GetEntryCount(); ++i) {
    const GeData* v = settings.GetIndexData(i);
    // Values are compared as text. A real comes out with six decimals, as in "1.000000", and so
    // stays distinct from the whole number "1".
    entries.emplace_back(settings.GetIndexId(i), v->GetType() == DA_STRING ? shadertest::utf8(v->GetString())
                                                 : v->GetType() == DA_REAL ? std::to_string(v->GetReal())
                                                                           : std::to_string(v->GetLong()));
  }
  std::vector<std::pair<LONG, std::string>> expected = {{1012, "1"},        {1020, "1024"},     {1021, "1024"},
                                                        {1030, "0"},        {1024, "0.000000"}, {1025, "1.000000"},
                                                        {1026, "0.000000"}, {1027, "1.000000"}, {1022, "5"}};
  for (LONG id : {1006, 1032, 1009, 1011, 1013, 1014, 1015, 1016, 1017, 1018, 1040, 1041, 2100, 2101, 2102, 2103, 2110,
                  2120, 2140})
    expected.emplace_back(id, "0");
  // Albedo, sigma, exponent, bump, displacement, emission and blend: the diffuse wall ticks albedo, bump,
  // displacement and emission; sigma has no shader.
  for (auto e : std::vector<std::pair<LONG, std::string>>{{80001, "/out/wall.png"},
                                                          {80002, "1"},
                                                          {80003, "0"},
                                                          {80004, "0"},
                                                          {80005, "1"},
                                                          {80006, "1"},
                                                          {80007, "1"},
                                                          {80008, "0"}})
    expected.push_back(e);
  // Both lists are ordered, so this checks the sequence of the entries as well as their ids and
  // values.
  EXPECT_EQ(entries, expected);
  const DialogGadget* resX = dialog.HostGadget(IDC_BAKE_RES_X);
  EXPECT_EQ(resX->minimum, 1.0);
  EXPECT_EQ(resX->maximum, 2147483647.0);
  EXPECT_EQ(dialog.HostGadget(IDC_BAKE_SUPER_SAMPLING)->minimum, 0.0);
}

// A bake thread that waits until the test lets it go.
class HeldBakeThread : public BakeZorvanMaterialThread {
 public:
  // Takes null for all five pointers, so the base class has no bitmap or scene to work with and
  // only the thread's lifetime matters. The flag is held by reference and has to outlive the
  // thread.
  HeldBakeThread(std::atomic<bool>& release, const BaseContainer& settings)
      : BakeZorvanMaterialThread(nullptr, nullptr, nullptr, nullptr, nullptr, settings), release_(release) {}
  void Main() override {
    while (!release_.load()) std::this_thread::yield();
    BakeZorvanMaterialThread::Main();
  }

 private:
  std::atomic<bool>& release_;
};

class HeldBakeDialog : public BakeZorvanMaterialDialog {
 public:
  using BakeZorvanMaterialDialog::BakeZorvanMaterialDialog;
  // The thread is started before the dialog takes it over. Since it waits for the flag, it cannot
  // end before the dialog has begun to watch it.
  void startHeld(std::atomic<bool>& release) {
    auto thread = std::make_unique<HeldBakeThread>(release, makeBakeSettings());
    thread->Start();
    waitForThread(std::move(thread));
  }
};

TEST_F(BakeTest, WhileTheThreadRunsTheDialogDeclinesToClose) {
  buildWall();
  // Declared before the dialog and so destroyed after it, which keeps the flag alive for as long
  // as the dialog may hold the thread.
  std::atomic<bool> release{false};
  HeldBakeDialog dialog(doc(), tag, wall, wallMaterial);
  host_.scriptDialog([&](GeDialog& d) {
    dialog.startHeld(release);
    EXPECT_FALSE(d.HostGadget(IDC_BAKE_SHADERS_BUTTON)->enabled);
    EXPECT_FALSE(d.HostRequestClose());
    // These two keys close an idle dialog, as the next test shows; here they must have no effect.
    d.HostKey("x");
    d.HostKey("q");
    EXPECT_TRUE(d.IsOpen());
    EXPECT_TRUE(d.HostFireTimer());
    EXPECT_EQ(d.HostTitle(), String("Tarvil Bake Thread"));
    // Set last, because the checks above need a running thread. Open then returns once the dialog
    // has closed, with its title and its button restored.
    release = true;
  });
  ASSERT_TRUE(dialog.Open(FALSE, 0));
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(dialog.HostTitle(), String("Bake Dialog"));
  EXPECT_TRUE(dialog.HostGadget(IDC_BAKE_SHADERS_BUTTON)->enabled);
}

TEST_F(BakeTest, IdleDialogClosesOnLowerCaseXOrQ) {
  buildWall();
  // The first accepted key closes the dialog, so each key gets a dialog of its own. Capitals and
  // the two-letter text "xq" come first and must leave it open.
  for (const char* key : {"x", "q"}) {
    BakeZorvanMaterialDialog dialog(doc(), tag, wall, wallMaterial);
    host_.scriptDialog([&](GeDialog& d) {
      d.HostKey("X");
      d.HostKey("Q");
      d.HostKey("xq");
      EXPECT_TRUE(d.IsOpen());
      d.HostKey(key);
      EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_TRUE(dialog.Open(FALSE, 0));
  }
}

TEST_F(BakeTest, ImagesReplaceOnlyShadersThatAreThere) {
  buildWall();
  // The first three calls must change nothing: a channel without a shader, an empty file name and
  // a null material. Only the fourth has a shader, a file and a material, and replaces the link.
  BakeZorvanMaterialDialog::assignBakedImage(ZMAT_SIGMA_SHADER, wallMaterial, Filename("/out/x_sigma.jpg"));
  EXPECT_EQ(shaderFile(wallMaterial, ZMAT_SIGMA_SHADER), "none");
  BakeZorvanMaterialDialog::assignBakedImage(ZMAT_ALBEDO_SHADER, wallMaterial, Filename());
  BakeZorvanMaterialDialog::assignBakedImage(ZMAT_ALBEDO_SHADER, nullptr, Filename("/out/x.jpg"));
  EXPECT_EQ(shaderFile(wallMaterial, ZMAT_ALBEDO_SHADER), "type " + std::to_string(ID_TEST_COLOUR_SHADER));
  BakeZorvanMaterialDialog::assignBakedImage(ZMAT_ALBEDO_SHADER, wallMaterial, Filename("/out/x_albedo.jpg"));
  EXPECT_EQ(shaderFile(wallMaterial, ZMAT_ALBEDO_SHADER), "/out/x_albedo.jpg");
  LONG shaders = 0;
  for (BaseShader* s = wallMaterial->GetFirstShader(); s; s = s->GetNext()) ++shaders;
  // Albedo, emission, bump and displacement made four shaders before. A count of five would mean
  // that the replaced shader was left in the material's list.
  EXPECT_EQ(shaders, 4);  // the old albedo shader went, the bitmap shader came
}

}  // namespace
