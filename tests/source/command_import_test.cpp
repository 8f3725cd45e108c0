// The material import command as the user runs it: choosing a ".zvm" or ".pzvm" file, the custom materials it
// makes, and how it ends on a cancelled dialog, a file it cannot read, a hostile archive or document.
#include "platform/host/BitmapShader.h"
#include "source/command/ImportZvmCommand.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/ArchiveWriting.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/shader_test_support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace {

namespace fs = plugintest::fs;
using shadertest::utf8;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The archive tests expect unpacked files below XDG_DATA_HOME in this folder, so it has to match
// the name the import itself uses there.
const char* const kSettingsFolder = "Zorvan for Cinema 4D";

// `extra` goes into the diffuse element as it stands and nothing is escaped, so both arguments
// have to be valid XML content already.
std::string diffuse(const std::string& name, const std::string& extra = "") {
  return "<material><name>" + name + "</name><diffuse>" + extra + "</diffuse></material>";
}
std::string document(const std::string& body) { return "<scenedata>\n" + body + "</scenedata>\n"; }
// The texture definition and the albedo that refers to it belong together: the albedo names index
// 0, which is right only while this is the material's single texture. A relative path such as
// "tex/brick.png" is looked up beside the unpacked material file.
std::string albedoTexture(const std::string& path) {
  return "<texture><path>" + path +
         "</path><a>0</a><b>1</b><c>0</c><uv_set_index>0</uv_set_index><exponent>2.2</exponent></texture>"
         "<albedo><texture><texture_index>0</texture_index></texture></albedo>";
}

class ImportCommandTest : public shadertest::ShaderPluginTest {
 protected:
  // Only "in" is made here. The "data" folder that XDG_DATA_HOME points to does not exist yet, so
  // an import that unpacks something has to make the whole path to it.
  ImportCommandTest() : dataHome_("XDG_DATA_HOME", root_ / "data") {
    EXPECT_TRUE(registerImportZvmCommand());
    fs::create_directories(root_ / "in");
  }

  // Runs the command with the file chosen in its dialog (none: the dialog is cancelled).
  void importFile(const std::string& path) {
    // The answer is queued before the command runs, because the dialog opens and closes inside
    // runCommand().
    if (path.empty())
      host_.answerCancel();
    else
      host_.answerPath(path);
    // The command reports success for a cancelled dialog and an unreadable file too, so the tests
    // tell the outcomes apart by the materials, the console and the message dialogs.
    EXPECT_TRUE(host_.runCommand(ID_IMPORT_ZVM_COMMAND));
  }
  // Returns the path of the written file, ready to be handed to importFile().
  std::string write(const std::string& name, const std::string& text) { return root_.write("in/" + name, text); }

  // The document's materials as "name type", first to last.
  std::vector<std::string> materials() {
    std::vector<std::string> out;
    for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
      out.push_back(utf8(m->GetName()) + " " + std::to_string(m->GetDataInstance()->GetLong(ZMAT_TYPE)));
    return out;
  }
  // Searches from the top, so of two materials with one name the newer is found. Null means that
  // no material has the name.
  BaseMaterial* named(const std::string& name) {
    for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
      if (utf8(m->GetName()) == name) return m;
    return nullptr;
  }
  // Every file and folder below the temporary root, relative to it.
  std::vector<std::string> tree() {
    // Directory iteration has no defined order, so the paths are sorted before two snapshots are
    // compared with ==. Only names are recorded: a file whose content changed leaves the result
    // the same.
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root_.path()))
      out.push_back(fs::relative(e.path(), root_.path()).string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared before dataHome_, whose initializer needs the path. Destruction runs the other way,
  // so the environment variable is put back before the folder goes away.
  testsupport::TemporaryFolder root_{"zv_import"};
  plugintest::ScopedEnv dataHome_;
};

TEST_F(ImportCommandTest, EveryKindOfTheFixtureBecomesACustomMaterial) {
  importFile(std::string(ZV_TEST_DATA_DIR) + "/scene_data/every_kind.zvm");
  // Each new material goes to the top of the list; media are no materials; the kinds without a custom
  // counterpart (exit portal, sun and sky, plug-in, sum) keep the initial diffuse settings.
  EXPECT_THAT(materials(), ElementsAre("paper 6301", "thin coat 6300", "lacquer 6300", "sum 6025", "mix 6030",
                                       "velvet 6025", "sky 6025", "portal 6025", "nothing 6262", "frosted 6031",
                                       "glass 6029", "gold 6027", "clay 6026", "leaf 6028", "every form 6025"));
  // Both warnings share one dialog, in a single list, instead of one dialog each.
  EXPECT_THAT(host_.messageDialogs(),
              ElementsAre("Import warnings:\n- Albedo blackbody spectrum in Material \"clay\" not supported.\n- Phong "
                          "diffuse albedo in Material \"gold\" not supported next to a specular reflectivity."));
  // Textures that cannot be found go to the console only, and their materials are made all the
  // same.
  EXPECT_THAT(host_.console(),
              ElementsAre("Failed to load texture from: /tex/wood.png", "Failed to load texture from: /tex/sky.exr",
                          "Failed to load texture from: /tex/env.hdr"));
  // The links have to lead to the very materials of this document, not merely to equal names.
  // "leaf" and "clay" stand below "mix" in the list, so they were made before it.
  const BaseContainer& mix = *named("mix")->GetDataInstance();
  EXPECT_EQ(mix.GetMaterialLink(ZMAT_BLEND_MATERIAL_A, doc()), named("leaf"));
  EXPECT_EQ(mix.GetMaterialLink(ZMAT_BLEND_MATERIAL_B, doc()), named("clay"));
  EXPECT_EQ(named("paper")->GetDataInstance()->GetMaterialLink(ZMAT_DST_BACK_MATERIAL, doc()), named("gold"));
  EXPECT_EQ(named("glass")->GetDataInstance()->GetLong(ZMAT_MEDIUM_PRECEDENCE), 3);
  EXPECT_EQ(named("frosted")->GetDataInstance()->GetLong(ZMAT_SSS_KIND), ZMAT_SPECTRUM_BLACKBODY);
  // One update message covers the whole import, not one for each of the fifteen materials.
  EXPECT_THAT(doc()->HostMessages(), ElementsAre(MSG_UPDATE));
}

// The second cancel is the important one: a path remembered from the import before it would add
// "one" again and give two materials.
TEST_F(ImportCommandTest, ACancelledDialogImportsNothingEvenAfterAnEarlierImport) {
  const std::string file = write("one.zvm", document(diffuse("one")));
  importFile("");
  EXPECT_THAT(materials(), IsEmpty());
  importFile(file);
  importFile("");
  EXPECT_THAT(materials(), ElementsAre("one 6025"));
  EXPECT_THAT(host_.console(), IsEmpty());
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
}

TEST_F(ImportCommandTest, AFileOfAnotherSuffixIsNoMaterialFile) {
  // The content is a valid document, so the suffix alone decides. The refusal is a console line
  // and not a dialog.
  importFile(write("material.txt", document(diffuse("one"))));
  EXPECT_THAT(materials(), IsEmpty());
  EXPECT_THAT(host_.console(), ElementsAre("no zvm"));
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
}

// Whatever stops the reading is reported in one dialog; the materials before it are imported.
TEST_F(ImportCommandTest, AFailedReadingKeepsTheMaterialsBeforeIt) {
  // An empty `text` stands for a file that is not written at all. `materials` is listed from the
  // top, so the last one read comes first. An empty `message` leaves just the common beginning of
  // the dialog to be checked.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> materials;
    std::string message;
  };
  // The declared count is 2000000000 while only two values follow. The import has to refuse the
  // count itself, before it makes room for that many numbers.
  const std::string hugeSpectrum =
      "<material><name>lamp</name><diffuse><base_emission><constant><regular_tabulated>"
      "<start_wavelength>4e-7</start_wavelength><end_wavelength>7e-7</end_wavelength>"
      "<num_values>2000000000</num_values><values>1 2</values></regular_tabulated></constant></base_emission>"
      "</diffuse></material>";
  const Case cases[] = {
      {"fifth.zvm",
       document(diffuse("a") + diffuse("b") +
                "<medium><name>skin</name><precedence>4</precedence><dermis><hemoglobin_fraction>0.3</"
                "hemoglobin_fraction></dermis></medium>" +
                diffuse("c") + "<nonsense/>"),
       {"c 6025", "b 6025", "a 6025"},
       "Failed to parse material: Unknown element type: nonsense"},
      {"huge.zvm", document(diffuse("a") + hugeSpectrum), {"a 6025"}, ""},
      {"broken.zvm", "<scenedata><material>", {}, ""},
      {"missing.zvm", "", {}, ""},
  };
  // In the first case the medium between "b" and "c" makes no material and does not stop the
  // reading; the unknown element after "c" does. That is why three materials are left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass asks for the first material again, because a freed one can no longer lead to its
    // successor. Every case so starts with an empty document.
    for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = doc()->GetFirstMaterial()) BaseMaterial::Free(m);
    const std::string path = c.text.empty() ? root_ / "in/missing.zvm" : write(c.name, c.text);
    // The host keeps the dialogs of the earlier cases, so the count before the import shows that
    // this one added exactly one.
    const size_t before = host_.messageDialogs().size();
    importFile(path);
    EXPECT_EQ(materials(), c.materials);
    std::vector<std::string> dialogs = host_.messageDialogs();
    ASSERT_EQ(dialogs.size(), before + 1);
    // rfind() with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(dialogs.back().rfind("Failed to parse material: ", 0), 0u) << dialogs.back();
    if (!c.message.empty()) {
      EXPECT_EQ(dialogs.back().substr(0, c.message.size()), c.message);
    }
  }
  // Each case adds one dialog, so index 1 belongs to the second case, "huge.zvm". Reordering the
  // cases means changing this index.
  EXPECT_THAT(host_.messageDialogs()[1], ::testing::HasSubstr("num_values must be <= 1e6."));
}

// Mesh nodes are dropped by the import, so their model files are never opened: a mesh naming a device does not
// hang the import.
TEST_F(ImportCommandTest, AnExternalMeshIsNeverRead) {
  importFile(write("mesh.zvm", document("<mesh><name>m</name><normal_smoothing>false</"
                                        "normal_smoothing><external><path>/dev/zero</path></external></mesh>" +
                                        diffuse("after"))));
  // The material stands after the mesh, so its presence shows that the reading went on past the
  // dropped node.
  EXPECT_THAT(materials(), ElementsAre("after 6025"));
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
}

TEST_F(ImportCommandTest, APackedArchiveIsUnpackedIntoTheSettingsFolderAndItsTexturesFound) {
  const std::string material =
      document("<material><name>brick</name><diffuse>" + albedoTexture("tex/brick.png") + "</diffuse></material>");
  // The texture entry holds only the text "png". The import links the file and reports it as
  // loaded without needing a picture that can be decoded.
  plugintest::writeArchive(root_ / "in/brick.pzvm", {{"brick.zvm", material}, {"tex/brick.png", "png"}});
  // The timer value ends the folder's name: "brick.pzvm" and 815 give "brick.pzvm815".
  host_.setTimer(815);
  importFile(root_ / "in/brick.pzvm");

  const std::string folder = root_ / "data" + "/" + kSettingsFolder + "/materials/brick.pzvm815";
  EXPECT_EQ(plugintest::readFile(folder + "/tex/brick.png"), "png");
  EXPECT_THAT(materials(), ElementsAre("brick 6025"));
  auto* shader = static_cast<BaseShader*>(named("brick")->GetDataInstance()->GetLink(ZMAT_ALBEDO_SHADER, doc()));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(utf8(shader->GetDataInstance()->GetFilename(BITMAPSHADER_FILENAME).GetString()), folder + "/tex/brick.png");
  EXPECT_THAT(host_.console(), ::testing::Contains("Loaded texture: " + folder + "/tex/brick.png"));
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
}

TEST_F(ImportCommandTest, AnArchiveClimbingOutOfItsFolderWritesNothing) {
  // From data/Zorvan for Cinema 4D/materials/<archive folder> four steps up lead to the temporary
  // root, so a written "escaped.zvm" would show up in tree(). The harmless entry comes first, and
  // even that one must not be left behind.
  plugintest::writeArchive(root_ / "in/evil.pzvm",
                           {{"evil.zvm", document(diffuse("evil"))}, {"../../../../escaped.zvm", "x"}});
  plugintest::writeArchive(root_ / "in/empty.pzvm", {{"readme.txt", "no material here"}});
  // Made before the snapshot, so that an import creating the settings folder does not count as a
  // difference.
  fs::create_directories(root_ / "data/" + kSettingsFolder);
  const std::vector<std::string> before = tree();
  importFile(root_ / "in/evil.pzvm");
  // Checked before the second import, so that a leftover is put down to the right archive.
  EXPECT_EQ(tree(), before);
  importFile(root_ / "in/empty.pzvm");
  EXPECT_THAT(materials(), IsEmpty());
  // The refusal names the entry and why; "no zvm" is left to an archive without a material file.
  EXPECT_THAT(host_.console(), ElementsAre("The archive '" + root_ / "in/evil.pzvm" +
                                               "' is not imported: the entry '../../../../escaped.zvm' leads outside "
                                               "the folder it unpacks into.",
                                           "readme.txt", "no zvm"));
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
  // Neither the refused archive nor the one without a material file left anything.
  EXPECT_EQ(tree(), before);
}

// A second import of an archive of the same name, refused or not, leaves the first import's folder byte for
// byte as it was: its materials still find their textures there.
TEST_F(ImportCommandTest, ASecondImportOfTheSameNameLeavesTheFirstAsItWas) {
  const std::string material =
      document("<material><name>brick</name><diffuse>" + albedoTexture("tex/brick.png") + "</diffuse></material>");
  const std::string archive = root_ / "in/brick.pzvm";
  plugintest::writeArchive(archive, {{"brick.zvm", material}, {"tex/brick.png", "first png"}});
  // The timer stays at 815 for every import of this test, so each later one would get the same
  // folder name. That forces the collision the test is about.
  host_.setTimer(815);
  importFile(archive);
  const std::string first = root_ / "data" + "/" + kSettingsFolder + "/materials/brick.pzvm815";
  const std::vector<std::string> before = tree();
  // Reads the files anew at each call. It complements tree(), which would not notice a file
  // overwritten in place.
  const auto bytes = [&first] {
    return std::vector<std::string>{plugintest::readFile(first + "/brick.zvm"),
                                    plugintest::readFile(first + "/tex/brick.png")};
  };
  const std::vector<std::string> firstBytes = bytes();
  // Makes sure that the baseline holds the real texture; otherwise the later comparisons could
  // agree on nothing.
  ASSERT_EQ(firstBytes[1], "first png");

  // `write` replaces the archive under its old name, and `refusal` is the reason between the fixed
  // start of the console line and its full stop.
  const struct {
    const char* name;
    std::function<void()> write;
    std::string refusal;
  } refused[] = {
      {"wrong checksum",
       [&] {
         // The archive is first written correctly and then gets 7 as the checksum of its second
         // entry. The first entry stays sound, so the fault lies behind content that can be read.
         plugintest::writeArchive(archive, {{"brick.zvm", material}, {"tex/brick.png", "second png"}});
         std::string zip = plugintest::readFile(archive);
         plugintest::rewriteEntryField(zip, "tex/brick.png", plugintest::EntryField::Checksum, 7);
         plugintest::writeFile(archive, zip);
       },
       "the entry 'tex/brick.png' cannot be read: CRC error"},
      {"entry outside",
       [&] {
         plugintest::writeArchive(archive, {{"brick.zvm", material}, {"../../x.zvm", "x"}});
       },
       "the entry '../../x.zvm' leads outside the folder it unpacks into"},
      {"no zip", [&] { plugintest::writeFile(archive, "brick"); },
       "it cannot be read as a ZIP archive: Not a zip archive"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    r.write();
    importFile(archive);
    ASSERT_FALSE(host_.console().empty());
    // The console grows over the whole test, so the newest refusal is its last line.
    EXPECT_EQ(host_.console().back(), "The archive '" + archive + "' is not imported: " + r.refusal + ".");
    EXPECT_THAT(materials(), ElementsAre("brick 6025"));
    EXPECT_EQ(bytes(), firstBytes);
    std::vector<std::string> now = tree();
    now.erase(std::remove(now.begin(), now.end(), "in/brick.pzvm"), now.end());
    std::vector<std::string> then = before;
    then.erase(std::remove(then.begin(), then.end(), "in/brick.pzvm"), then.end());
    EXPECT_EQ(now, then);
  }

  // A good one goes into a folder beside the first, and each material finds its own texture.
  plugintest::writeArchive(archive, {{"brick.zvm", material}, {"tex/brick.png", "second png"}});
  importFile(archive);
  EXPECT_EQ(bytes(), firstBytes);
  // The number is "-2" although three refused imports came between, so none of those kept a
  // folder.
  EXPECT_EQ(plugintest::readFile(first + "-2/tex/brick.png"), "second png");
  std::vector<std::string> textures;
  // Both materials are called "brick" and named() would find only the upper one, so the list is
  // walked. The newer import comes first.
  for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext()) {
    auto* shader = static_cast<BaseShader*>(m->GetDataInstance()->GetLink(ZMAT_ALBEDO_SHADER, doc()));
    ASSERT_NE(shader, nullptr);
    textures.push_back(utf8(shader->GetDataInstance()->GetFilename(BITMAPSHADER_FILENAME).GetString()));
  }
  EXPECT_THAT(textures, ElementsAre(first + "-2/tex/brick.png", first + "/tex/brick.png"));
}

}  // namespace
