/*
 * Runs the document helpers against a host harness and its document: finding render settings and
 * tags, the unit scale, object walks, texture paths, baking and the light-layer choices. A fixture
 * supplies the document and small builders for render data and objects, and a second fixture
 * derived from it adds a description and a data container. The tests build a small scene, call a
 * helper and compare the pointers or values it returns. Several also check that the user's
 * document is unchanged afterwards. The last test needs no document and checks the elements that
 * the description functions add.
 */
#include "source/DocumentHelpers.h"

#include "customgui_linkbox.h"
#include "customgui_realslider.h"
#include "platform/host/AtomArray.h"
#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseShader.h"
#include "platform/host/BaseTag.h"
#include "platform/host/DataTypes.h"
#include "platform/host/Description.h"
#include "platform/host/HostIds.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/RenderData.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "platform/host/harness/HostHarness.h"
#include "source/DescriptionHelpers.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/support/UvwAccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = plugintest::fs;
using ::testing::ElementsAre;

constexpr LONG Onull = 5140;

// googletest builds a new fixture for each test, so each one starts with its own host and
// document, and nothing inserted by one test reaches another.
class DocumentHelpersTest : public testing::Test {
 protected:
  BaseDocument* doc() { return host_.document(); }

  // Active render data holding the given video posts in order.
  RenderData* renderData(std::initializer_list<PluginVideoPost*> posts) {
    // The render data is inserted into the document and then made the active one, because
    // findRenderSettings looks at the active render data.
    RenderData* rd = RenderData::Alloc();
    doc()->InsertRenderData(rd);
    doc()->SetActiveRenderData(rd);
    PluginVideoPost* pred = nullptr;
    for (PluginVideoPost* vp : posts) {
      // Passing the previous post as predecessor keeps the order of the argument list. That order
      // is part of what the tests check, since the first match wins.
      rd->InsertVideoPost(vp, pred);
      pred = vp;
    }
    return rd;
  }

  BaseObject* object(const char* name, BaseObject* parent = nullptr, BaseObject* pred = nullptr) {
    // Null for parent and predecessor puts the object at the top level. Tests that depend on
    // sibling order pass the predecessor explicitly.
    BaseObject* op = BaseObject::Alloc(Onull);
    op->SetName(name);
    doc()->InsertObject(op, parent, pred);
    return op;
  }

  HostHarness host_;
};

TEST_F(DocumentHelpersTest, RenderSettingsAreTheFirstEnabledVideoPostOfTheActiveRenderData) {
  // No document and a document without a settings post both give null, so callers must be ready
  // for that.
  EXPECT_EQ(findRenderSettings(nullptr), nullptr);
  EXPECT_EQ(findRenderSettings(doc()), nullptr);

  // The first post has another type and the second is disabled; both must be passed over to reach
  // the third. The result is the post's data container, not the post itself.
  PluginVideoPost* other = PluginVideoPost::Alloc(1000001);
  PluginVideoPost* disabled = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  disabled->SetBit(BIT_VIDEOPOST_DISABLED);
  PluginVideoPost* enabled = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  renderData({other, disabled, enabled});
  EXPECT_EQ(findRenderSettings(doc()), enabled->GetDataInstance());
}

TEST_F(DocumentHelpersTest, UnitScaleFromRenderSettingsOrDocumentUnit) {
  struct Case {
    LONG unit;
    Real scale;
  };
  // The last case, 42, is no known unit and gives a scale of 1.
  for (const Case& c : {Case{ZORVAN_RS_SCENE_UNIT_KM, 1000.0f}, Case{ZORVAN_RS_SCENE_UNIT_M, 1.0f},
                        Case{ZORVAN_RS_SCENE_UNIT_CM, 0.01f}, Case{ZORVAN_RS_SCENE_UNIT_MM, 0.001f},
                        Case{ZORVAN_RS_SCENE_UNIT_CUSTOM, 0.0254f}, Case{42, 1.0f}}) {
    BaseContainer rs;
    rs.SetLong(ZORVAN_RS_SCENE_UNIT, c.unit);
    // The custom scale is present in each case but counts only for the custom unit: with
    // kilometres chosen, the result is 1000 and not 0.0254.
    rs.SetReal(ZORVAN_RS_CUSTOM_UNIT_SCALE, 0.0254f);
    EXPECT_EQ(getUnitScale(&rs), c.scale) << c.unit;
  }
  // A container without a unit entry gives 0.01, the same scale as centimetres.
  BaseContainer empty;
  EXPECT_EQ(getUnitScale(&empty), 0.01f);

  // Without render settings the unit comes from the host's world preferences, which number the
  // units differently. Here 9 is the unknown value, and it gives 1 as well.
  for (const Case& c : {Case{1, 1000.0f}, Case{2, 1.0f}, Case{3, 0.01f}, Case{4, 0.001f}, Case{9, 1.0f}}) {
    host_.worldPreferences().SetLong(WPREF_UNITS_BASIC, c.unit);
    EXPECT_EQ(getUnitScale(nullptr), c.scale) << c.unit;
  }
}

// The scene is a with children a1 and a2, a11 below a1, and b beside a. The walk goes depth first
// and also continues with the siblings of the object it starts from, which is why b is in the
// list.
TEST_F(DocumentHelpersTest, ObjectWalksAndHierarchy) {
  BaseObject* a = object("a");
  BaseObject* b = object("b", nullptr, a);
  BaseObject* a1 = object("a1", a);
  BaseObject* a11 = object("a11", a1);
  BaseObject* a2 = object("a2", a, a1);
  AtomArray list;
  gatherObjects(a, &list);
  std::vector<C4DAtom*> order;
  for (LONG i = 0; i < list.GetCount(); ++i) order.push_back(list.GetIndex(i));
  EXPECT_THAT(order, ElementsAre(a, a1, a11, a2, b));

  // The first argument is the object looked for and the second the possible ancestor. An object
  // counts as part of its own hierarchy, but the relation doesn't hold in the other direction.
  EXPECT_TRUE(isInHierarchy(a11, a));
  EXPECT_TRUE(isInHierarchy(a, a));
  EXPECT_FALSE(isInHierarchy(a, a11));
  EXPECT_FALSE(isInHierarchy(b, a));
  // A cached object belongs to the generator that holds it.
  BaseObject* cached = BaseObject::Alloc(Onull);
  // The cached object isn't inserted in the document, so its link to a goes through a2, the object
  // holding the cache, and from there to a2's parent.
  a2->HostSetCache(cached);
  EXPECT_TRUE(isInHierarchy(cached, a));
  EXPECT_FALSE(isInHierarchy(nullptr, a));
}

TEST_F(DocumentHelpersTest, TagsByPositionAndTextureTags) {
  BaseObject* parent = object("parent");
  BaseObject* child = object("child", parent);
  EXPECT_EQ(getTagAt(child, 0), nullptr);
  EXPECT_EQ(getTagAt(nullptr, 0), nullptr);

  // Passing the predecessor to MakeTag fixes the positions on the child: first at 0, restricted at
  // 1, second at 2 and the selection at 3. The search results below depend on that order.
  BaseTag* parentTexture = parent->MakeTag(Ttexture);
  BaseTag* first = child->MakeTag(Ttexture);
  BaseTag* restricted = child->MakeTag(Ttexture, first);
  restricted->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "Top");
  BaseTag* second = child->MakeTag(Ttexture, restricted);
  BaseTag* selection = child->MakeTag(5673, second);
  selection->SetName("Top");

  EXPECT_EQ(getTagAt(child, 1), restricted);
  EXPECT_EQ(getTagAt(child, 3), selection);
  EXPECT_EQ(getTagAt(child, 4), nullptr);

  // The later of two unrestricted tags; the restricted one only for its selection.
  EXPECT_EQ(findTextureTag(child, nullptr), second);
  // A restriction to "Other" rules out the second tag, so the tag restricted to "Top" is the last
  // one that fits the selection of that name.
  second->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "Other");
  EXPECT_EQ(findTextureTag(child, selection), restricted);
  // Names are compared with regard to case: "top" doesn't match the selection "Top", and the
  // search falls back to the unrestricted first tag.
  restricted->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "top");
  EXPECT_EQ(findTextureTag(child, selection), first);
  // None of the child's own texture tags fits any more, so the search goes on to the parent and
  // finds its unrestricted tag.
  first->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, "x");
  EXPECT_EQ(findTextureTag(child, selection), parentTexture);
  EXPECT_EQ(findTextureTag(nullptr, nullptr), nullptr);
}

TEST_F(DocumentHelpersTest, TransposeKeepsTheOffset) {
  // The first vector is the offset and the other three are the axes. Only the axes are transposed:
  // (4,5,6), (7,8,9), (10,11,12) become (4,7,10), (5,8,11), (6,9,12).
  Matrix m(Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 9), Vector(10, 11, 12));
  Matrix t;
  transposeMatrix(t, m);
  EXPECT_EQ(t, Matrix(Vector(1, 2, 3), Vector(4, 7, 10), Vector(5, 8, 11), Vector(6, 9, 12)));
  // Source and target may be the same matrix, so the function can't overwrite a component that it
  // still has to read.
  transposeMatrix(m, m);
  EXPECT_EQ(m, t);
}

TEST_F(DocumentHelpersTest, TexturePathsAndBitmapShaders) {
  testsupport::TemporaryFolder dir;
  fs::create_directories(dir / "tex");
  // The content isn't a real image; looking up a path depends only on the file being there.
  plugintest::writeFile(dir / "tex/wood.jpg", "x");
  Filename docPath(toHostString(dir.path()));

  // A path that is already absolute comes back as it is, with no check that the file exists.
  EXPECT_EQ(resolveTexturePath(Filename("C:\\textures\\a.jpg"), docPath, Filename()), Filename("C:\\textures\\a.jpg"));
  // A bare name is found in the "tex" folder beside the document. If the file isn't there, the
  // result is an empty filename, so callers have to test for content.
  EXPECT_EQ(toStdString(resolveTexturePath(Filename("wood.jpg"), docPath, Filename())), dir / "tex/wood.jpg");
  EXPECT_FALSE(resolveTexturePath(Filename("missing.jpg"), docPath, Filename()).Content());

  doc()->SetDocumentPath(docPath);
  BaseShader* bitmap = BaseShader::Alloc(Xbitmap);
  bitmap->GetDataInstance()->SetFilename(1000, Filename("wood.jpg"));
  // This shader has the same entry 1000 but another type, so its filename must stay relative. It
  // still has to be walked through, because a bitmap shader sits below it.
  BaseShader* other = BaseShader::Alloc(1011100);
  other->GetDataInstance()->SetFilename(1000, Filename("wood.jpg"));
  BaseShader* nested = BaseShader::Alloc(Xbitmap);
  nested->GetDataInstance()->SetFilename(1000, Filename("wood.jpg"));
  nested->InsertUnder(other);
  doc()->InsertShader(bitmap);
  doc()->InsertShader(other, bitmap);

  // Starting from the first shader, the call covers the next sibling and that sibling's child.
  absolutizeBitmapShaderPaths(bitmap, doc());
  EXPECT_EQ(toStdString(bitmap->GetDataInstance()->GetFilename(1000)), dir / "tex/wood.jpg");
  EXPECT_EQ(toStdString(other->GetDataInstance()->GetFilename(1000)), "wood.jpg");
  EXPECT_EQ(toStdString(nested->GetDataInstance()->GetFilename(1000)), dir / "tex/wood.jpg");
}

// A bitmap shader whose image (left half red, right half blue) lies in the "tex" folder beside the document,
// named relative to it: the bake covers the whole bitmap with the image, and the user's document and shader
// stay as they were.
TEST_F(DocumentHelpersTest, BakesAShaderIntoTheWholeBitmap) {
  testsupport::TemporaryFolder dir;
  fs::create_directories(dir / "tex");
  BaseBitmap* image = BaseBitmap::Alloc();
  ASSERT_EQ(image->Init(32, 16), IMAGE_OK);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 32; ++x) image->SetPixel(x, y, x < 16 ? 255 : 0, 0, x < 16 ? 0 : 255);
  // Full quality keeps the loss of the JPEG format small; the tolerance of 24 below absorbs what
  // remains around the colours.
  BaseContainer quality;
  quality.SetLong(JPG_QUALITY, 100);
  ASSERT_EQ(image->Save(Filename(toHostString(dir / "tex/halves.jpg")), FILTER_JPG, &quality, 0), IMAGE_OK);
  BaseBitmap::Free(image);

  doc()->SetDocumentPath(Filename(toHostString(dir.path())));
  BaseShader* shader = BaseShader::Alloc(Xbitmap);
  shader->GetDataInstance()->SetFilename(1000, Filename("halves.jpg"));
  doc()->InsertShader(shader);

  BaseBitmap* bitmap = BaseBitmap::Alloc();
  // The target is much smaller than the image: each of its pixels covers 8 by 8 image pixels, so
  // columns 0 and 1 must be red and columns 2 and 3 blue.
  ASSERT_EQ(bitmap->Init(4, 2), IMAGE_OK);
  EXPECT_TRUE(bakeShaderToBitmap(bitmap, shader, doc()));
  for (LONG y = 0; y < 2; ++y) {
    for (LONG x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      LONG r = 0, g = 0, b = 0;
      bitmap->GetPixel(x, y, &r, &g, &b);
      EXPECT_NEAR(r, x < 2 ? 255 : 0, 24);
      EXPECT_NEAR(g, 0, 24);
      EXPECT_NEAR(b, x < 2 ? 0 : 255, 24);
    }
  }
  // The bake has to find the image from its relative name, but must not write the resolved path
  // back into the user's shader. Nor may it leave a material or an object behind in the document.
  EXPECT_EQ(toStdString(shader->GetDataInstance()->GetFilename(1000)), "halves.jpg");
  EXPECT_EQ(doc()->GetFirstMaterial(), nullptr);
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);

  // A missing bitmap or shader is reported as false.
  EXPECT_FALSE(bakeShaderToBitmap(nullptr, shader, doc()));
  EXPECT_FALSE(bakeShaderToBitmap(bitmap, nullptr, doc()));
  BaseBitmap::Free(bitmap);
}

// A flat projection over a unit quad in the xy plane: the generated tag holds the projection's uvws, and the
// user's tag keeps its material. A UVW projection on an object without coordinates of its own gives nothing.
TEST_F(DocumentHelpersTest, GeneratesAUvwTagFromATextureTagsProjection) {
  // The corners run from lower left round to upper left. The polygon uses them in that order, so a
  // to d of the UVW entry belong to points 0 to 3.
  PolygonObject* quad = PolygonObject::Alloc(4, 1);
  Vector* points = quad->GetPoints();
  points[0] = Vector(-1, -1, 0);
  points[1] = Vector(1, -1, 0);
  points[2] = Vector(1, 1, 0);
  points[3] = Vector(-1, 1, 0);
  quad->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  doc()->InsertObject(quad, nullptr, nullptr);
  auto* textureTag = static_cast<TextureTag*>(quad->MakeTag(Ttexture));
  BaseMaterial* userMaterial = BaseMaterial::Alloc(Mmaterial);
  doc()->InsertMaterial(userMaterial);
  textureTag->SetMaterial(userMaterial);

  // The new texture tag hasn't been given a projection yet, and the quad has no coordinates to
  // use, so there is nothing to generate.
  EXPECT_EQ(generateUvwTag(doc(), textureTag, quad), nullptr);
  EXPECT_EQ(generateUvwTag(nullptr, textureTag, quad), nullptr);

  textureTag->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
  BaseTag* generated = generateUvwTag(doc(), textureTag, quad);
  ASSERT_NE(generated, nullptr);
  // The new tag isn't attached to the quad. It belongs to the caller, which is why the test frees
  // it at the end.
  EXPECT_EQ(generated->GetObject(), nullptr);
  const UVWStruct uvw = uvwOf(static_cast<UVWTag*>(generated), 0);
  // u grows with x, while v runs against y: the lower left corner (-1,-1) gives (0,1) and the
  // upper right (1,1) gives (1,0).
  EXPECT_EQ(uvw.a, Vector(0, 1, 0));
  EXPECT_EQ(uvw.b, Vector(1, 1, 0));
  EXPECT_EQ(uvw.c, Vector(1, 0, 0));
  EXPECT_EQ(uvw.d, Vector(0, 0, 0));
  EXPECT_EQ(textureTag->GetMaterial(), userMaterial);
  BaseTag::Free(generated);
}

// Adds a description with one whole-number parameter and a data container for its value, the two
// things fillLightLayerCycle works on.
class LightLayerCycleTest : public DocumentHelpersTest {
 protected:
  static constexpr LONG kId = 3000;

  LightLayerCycleTest() {
    // Starting from the type's default settings gives an element with no layer names; the name set
    // here must survive the filling of the choices.
    BaseContainer element = GetCustomDataTypeDefault(DTYPE_LONG);
    element.SetString(DESC_NAME, "Light Layer");
    description_.SetParameter(DescID(DescLevel(kId, DTYPE_LONG, 0)), element, DescID(803));
  }
  std::vector<std::string> choices() {
    // The element is fetched again at each call, so the result reflects what the last fill wrote.
    // An entry reads "id=text", for example "0=Layer 1".
    const BaseContainer* element = description_.GetParameterI(DescID(kId));
    std::vector<std::string> out;
    BaseContainer cycle = element->GetContainer(DESC_CYCLE);
    for (LONG i = 0; i < cycle.GetEntryCount(); ++i)
      out.push_back(std::to_string(cycle.GetIndexId(i)) + "=" + toStdString(cycle.GetIndexData(i)->GetString()));
    return out;
  }

  Description description_;
  BaseContainer data_;
};

TEST_F(LightLayerCycleTest, ChoicesNamedAfterTheRenderSettingsLayers) {
  PluginVideoPost* rs = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  renderData({rs});
  // Just the first and last layers get names. The others repeat their plain name, as in "Layer 2:
  // Layer 2". Ids count from 0 while the names count from 1.
  rs->GetDataInstance()->SetString(ZORVAN_RS_LIGHT_LAYER_NAME_1, "Sun");
  rs->GetDataInstance()->SetString(ZORVAN_RS_LIGHT_LAYER_NAME_10, "Last");
  // 9 is the highest valid choice, so it must come through the fill unchanged.
  data_.SetLong(kId, 9);
  ASSERT_TRUE(fillLightLayerCycle(&description_, &data_, kId, doc()));
  EXPECT_THAT(choices(), ElementsAre("0=Layer 1: Sun", "1=Layer 2: Layer 2", "2=Layer 3: Layer 3", "3=Layer 4: Layer 4",
                                     "4=Layer 5: Layer 5", "5=Layer 6: Layer 6", "6=Layer 7: Layer 7",
                                     "7=Layer 8: Layer 8", "8=Layer 9: Layer 9", "9=Layer 10: Last"));
  EXPECT_EQ(data_.GetLong(kId), 9);
  EXPECT_EQ(toStdString(description_.GetParameterI(DescID(kId))->GetString(DESC_NAME)), "Light Layer");
}

TEST_F(LightLayerCycleTest, WithoutRenderSettingsPlainNamesAndOutOfRangeValuesBecomeTheFirst) {
  // 10 is one past the last choice and is set back to 0, as is -1 below. Without render settings
  // the labels have no second part after a colon.
  data_.SetLong(kId, 10);
  ASSERT_TRUE(fillLightLayerCycle(&description_, &data_, kId, doc()));
  EXPECT_EQ(choices().front(), "0=Layer 1");
  EXPECT_EQ(choices().back(), "9=Layer 10");
  EXPECT_EQ(data_.GetLong(kId), 0);
  data_.SetLong(kId, -1);
  fillLightLayerCycle(&description_, &data_, kId, doc());
  EXPECT_EQ(data_.GetLong(kId), 0);
}

// A missing description, data container or document makes the call fail.
TEST_F(LightLayerCycleTest, MissingPiecesChangeNothing) {
  EXPECT_FALSE(fillLightLayerCycle(nullptr, &data_, kId, doc()));
  EXPECT_FALSE(fillLightLayerCycle(&description_, nullptr, kId, doc()));
  EXPECT_FALSE(fillLightLayerCycle(&description_, &data_, kId, nullptr));
  // The description has no parameter 4000. The call still succeeds, but the value 12 isn't set
  // back to 0, although it would be out of range for a layer parameter.
  data_.SetLong(4000, 12);
  EXPECT_TRUE(fillLightLayerCycle(&description_, &data_, 4000, doc()));
  EXPECT_EQ(data_.GetLong(4000), 12);
}

TEST(DescriptionElementsTest, ElementsCarryTheirSettings) {
  HostHarness host;
  Description d;
  BaseContainer cycle;
  cycle.SetString(0, "A");
  addCycleParameter(&d, 10, "Cycle", 1, cycle);
  addGroupParameter(&d, 11, 1);
  addBoolParameter(&d, 12, "Bool", 11);
  addSeparator(&d, 11);
  addShaderLinkParameter(&d, 13, "Link", 11);
  // After the unit (2) come the smallest and largest value, the step, and the slider's own two
  // ends.
  addRealSliderParameter(&d, 14, "Slider", 11, 2, 0.0f, 10.0f, 0.5f, 1.0f, 5.0f);
  addRealParameter(&d, 15, "Real", 11, 3, -1.0f, 1.0f, 0.1f);
  addColorParameter(&d, 16, "Colour", 11);

  const std::vector<DescriptionElement>& e = d.HostElements();
  // The indices used below assume eight elements in call order, so a different count ends the
  // test.
  ASSERT_EQ(e.size(), 8u);
  std::vector<LONG> types;
  for (const DescriptionElement& el : e) types.push_back(el.id[0].dtype);
  EXPECT_THAT(types, ElementsAre(DTYPE_LONG, DTYPE_GROUP, DTYPE_BOOL, DTYPE_SEPARATOR, DTYPE_BASELISTLINK, DTYPE_REAL,
                                 DTYPE_REAL, DTYPE_COLOR));
  EXPECT_EQ(e[0].settings.GetContainer(DESC_CYCLE), cycle);
  EXPECT_EQ(e[0].group, DescID(1));
  EXPECT_EQ(e[3].id[0].id, 0);
  EXPECT_EQ(e[3].settings.GetLong(DESC_CUSTOMGUI), DTYPE_SEPARATOR);
  EXPECT_TRUE(e[3].settings.GetBool(DESC_SEPARATORLINE));
  EXPECT_EQ(e[4].settings.GetLong(DESC_CUSTOMGUI), CUSTOMGUI_LINKBOX);
  EXPECT_TRUE(e[4].settings.GetBool(65));
  const BaseContainer& slider = e[5].settings;
  EXPECT_EQ(slider.GetLong(DESC_CUSTOMGUI), CUSTOMGUI_REALSLIDER);
  EXPECT_EQ(slider.GetReal(DESC_MAXSLIDER), 5.0f);
  EXPECT_EQ(slider.GetLong(DESC_UNIT), 2);
  EXPECT_EQ(e[6].settings.GetReal(DESC_STEP), 0.1f);
  // The plain real parameter must leave the interface setting out altogether, unlike the slider,
  // which shares its data type.
  EXPECT_EQ(e[6].settings.GetDataPointer(DESC_CUSTOMGUI), nullptr);
  EXPECT_TRUE(e[7].settings.GetBool(DESC_GUIOPEN));
  EXPECT_EQ(toStdString(e[7].settings.GetString(DESC_NAME)), "Colour");
}

}  // namespace
