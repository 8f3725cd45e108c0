// The custom material's part in the host's material preview: copying the material (and the materials it uses)
// into the preview document, turning a cached preview document into a scene for this renderer, and the
// messages about linked materials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "olight.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseLink.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/BitmapShader.h"
#include "platform/host/MaterialPreview.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/RenderData.h"
#include "platform/host/TextureTag.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/CameraTagIds.h"
#include "source/export/RenderSettingsIds.h"
#include "source/object/ZorvanRenderSettings.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/tag/CameraTag.h"
#include "source/tag/LightTagIds.h"
#include "source/tag/MyLightTag.h"
#include "tests/source/shader_test_support.h"

namespace {

using shadertest::utf8;

// The host messages after a parameter was set and after the material changed.
constexpr LONG kParameterSet = 20;
constexpr LONG kMaterialChanged = 31;

// The source materials live in the fixture's doc(), the preview scene in preview_. Keeping the two
// documents apart lets the tests tell a copy from its original.
class MaterialPreviewTest : public shadertest::ShaderPluginTest {
 protected:
  // The modify message puts light tags, a camera tag and the render settings into the preview, so
  // these plugins have to be registered before a test sends it.
  MaterialPreviewTest() {
    EXPECT_TRUE(registerMyLightTag());
    EXPECT_TRUE(registerCameraTag());
    EXPECT_TRUE(registerZorvanRenderSettings());
  }
  // The fixture owns the link and the preview document. Objects, tags and materials inserted into
  // the preview belong to that document, so the tests don't free them one by one.
  ~MaterialPreviewTest() override {
    BaseLink::Free(link_);
    BaseDocument::Free(preview_);
  }

  // A preview scene as the host's library loads it: "Object" with a texture tag, "Sky", "Polygon", three lights
  // around the key light "Light", a scene camera; materials "Environment" and "Floor".
  void buildPreviewScene() {
    // The texture tag starts without a material. The prepare tests look at this tag to see whether
    // the copy was put on "Object".
    object_ = add(Osphere, "Object");
    object_->InsertTag(TextureTag::Alloc());
    add(OBJECT_TYPE_1011146, "Sky");
    floor_ = add(Oplane, "Polygon");
    Matrix m;
    m.off = Vector(1.0f, 2.0f, 3.0f);
    // The offset is not zero so that a later move can be told from a fixed position: the modify
    // test expects x and y to stay and z to go from 3 to 1103.
    floor_->SetMl(m);
    // The order matters: one light stands before "Light" and one after it, and the modify test
    // expects a different gain for the one after.
    lights_ = {add(Olight, "Rim"), add(Olight, "Light"), add(Olight, "Fill")};
    camera_ = add(Ocamera, "Camera");
    preview_->GetActiveBaseDraw()->SetSceneCamera(camera_);
    for (const char* name : {"Floor", "Environment"}) {
      BaseMaterial* mat = BaseMaterial::Alloc(Mmaterial);
      mat->SetName(name);
      preview_->InsertMaterial(mat);
    }
  }

  // Appends at the end of the top level, so document order is the order of the calls. In an empty
  // document last stays null and the object becomes the first one. The document owns the result.
  BaseObject* add(LONG type, const char* name) {
    BaseObject* op = BaseObject::Alloc(type);
    op->SetName(name);
    BaseObject* last = preview_->GetFirstObject();
    while (last && last->GetNext()) last = last->GetNext();
    preview_->InsertObject(op, nullptr, last);
    return op;
  }

  // A snapshot in document order. It has to be taken again after a message that adds or removes
  // materials, since the pointers still belong to the document.
  std::vector<BaseMaterial*> previewMaterials() const {
    std::vector<BaseMaterial*> list;
    for (BaseMaterial* mat = preview_->GetFirstMaterial(); mat; mat = mat->GetNext()) list.push_back(mat);
    return list;
  }

  // The name is how a test recognises a copy later, because the copy's address can't be known
  // beforehand.
  BaseMaterial* named(LONG type, const char* name) {
    BaseMaterial* mat = material(type);
    mat->SetName(name);
    return mat;
  }

  // Writes straight into the container and sends no message, so the material reacts only when the
  // test sends one itself.
  static void link(BaseMaterial* from, LONG id, BaseMaterial* to) { from->GetDataInstance()->SetLink(id, to); }

  // The request goes in by reference because the handler writes its answer, scenePrepared, back
  // into it.
  Bool prepare(BaseMaterial* mat, MatPreviewPrepareScene& request) {
    return mat->Message(MSG_MATPREVIEW_PREPARE, &request);
  }

  // The message goes to the first material of doc(), not to one in the preview, so a test has to
  // create a material with material() before calling this.
  Bool modify() {
    MatPreviewModifyScene request{};
    request.cachedDoc = preview_;
    return doc()->GetFirstMaterial()->Message(MSG_MATPREVIEW_MODIFY_SCENE, &request);
  }

  // Empty until buildPreviewScene is called. Some tests leave it empty on purpose to count just
  // the copies or to see what the handler does without a scene.
  BaseDocument* preview_ = BaseDocument::Alloc();
  // Where the host wants the preview material.
  BaseLink* link_ = BaseLink::Alloc();
  // This pointer and the ones below refer to objects owned by preview_ and stay null or empty
  // until buildPreviewScene has run.
  BaseObject* object_ = nullptr;
  BaseObject* floor_ = nullptr;
  BaseObject* camera_ = nullptr;
  std::vector<BaseObject*> lights_;
};

// The links are two levels deep: blend uses coating and other, and coating uses substrate. Copying
// just the direct links of the blend would miss substrate.
TEST_F(MaterialPreviewTest, PrepareCopiesTheMaterialWithTheMaterialsItUsesIntoThePreview) {
  buildPreviewScene();
  // A blend of a coating (over a host material) and a host material.
  BaseMaterial* blend = named(ID_CUSTOM_ZORVAN_MATERIAL, "blend");
  // The type has to be set as well as the links, because it decides which links of a material are
  // followed.
  blend->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_BLEND);
  BaseMaterial* coating = named(ID_CUSTOM_ZORVAN_MATERIAL, "coating");
  coating->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_COATING);
  BaseMaterial* substrate = named(Mmaterial, "substrate");
  BaseMaterial* other = named(Mmaterial, "other");
  link(blend, ZMAT_BLEND_MATERIAL_A, coating);
  link(blend, ZMAT_BLEND_MATERIAL_B, other);
  link(coating, ZMAT_COATING_SUBSTRATE, substrate);

  // The request names a source document of its own, apart from doc(), where the materials are. The
  // path expected in the preview can therefore come only from the request.
  BaseDocument* source = BaseDocument::Alloc();
  source->SetDocumentPath(Filename("/projects/scene"));
  MaterialPreviewState state;
  MatPreviewPrepareScene request{};
  request.link = link_;
  request.doc = preview_;
  request.matrix.off = Vector(0.0f, 10.0f, 0.0f);
  request.state = &state;
  request.sourceDoc = source;
  ASSERT_TRUE(prepare(blend, request));
  EXPECT_EQ(request.scenePrepared, 1);
  EXPECT_EQ(utf8(preview_->GetDocumentPath().GetString()), "/projects/scene");
  // No turn by the user is stored in this state, so the matrix of the request becomes its default
  // matrix.
  EXPECT_EQ(state.HostDefaultMatrix().off, Vector(0.0f, 10.0f, 0.0f));

  // The copies, each linked to the copies of what it uses; the originals are untouched.
  auto* copy = static_cast<BaseMaterial*>(link_->GetLink(preview_));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(utf8(copy->GetName()), "blend");
  EXPECT_EQ(static_cast<TextureTag*>(object_->GetTag(Ttexture))->GetMaterial(), copy);
  const BaseContainer* data = copy->GetDataInstance();
  // The links are looked up in the preview document, since the copies have to refer to each other
  // there and not to the materials of doc().
  BaseMaterial* coatingCopy = data->GetMaterialLink(ZMAT_BLEND_MATERIAL_A, preview_);
  BaseMaterial* otherCopy = data->GetMaterialLink(ZMAT_BLEND_MATERIAL_B, preview_);
  ASSERT_NE(coatingCopy, nullptr);
  ASSERT_NE(otherCopy, nullptr);
  EXPECT_EQ(utf8(coatingCopy->GetName()), "coating");
  EXPECT_EQ(utf8(otherCopy->GetName()), "other");
  BaseMaterial* substrateCopy = coatingCopy->GetDataInstance()->GetMaterialLink(ZMAT_COATING_SUBSTRATE, preview_);
  ASSERT_NE(substrateCopy, nullptr);
  EXPECT_EQ(utf8(substrateCopy->GetName()), "substrate");
  // "Floor" and "Environment" from the scene plus four copies: blend, coating, other and
  // substrate.
  EXPECT_EQ(previewMaterials().size(), 6u);
  EXPECT_EQ(blend->GetDataInstance()->GetMaterialLink(ZMAT_BLEND_MATERIAL_A, doc()), coating);

  BaseDocument::Free(source);
}

TEST_F(MaterialPreviewTest, PrepareKeepsTheUsersTurnOfThePreviewObject) {
  buildPreviewScene();
  MaterialPreviewState state;
  Matrix turned;
  turned.v1 = Vector(0.0f, 1.0f, 0.0f);
  // Stores a turn made by the user before the message is sent. This is what has to keep prepare
  // from writing its own matrix.
  state.HostTurn(turned);
  MatPreviewPrepareScene request{};
  request.doc = preview_;
  // An offset that differs from the default matrix, so that taking it over would show in the
  // state.
  request.matrix.off = Vector(5.0f);
  request.state = &state;
  ASSERT_TRUE(prepare(material(), request));
  // The default matrix is still the one the state was constructed with; the offset of 5 was not
  // taken over.
  EXPECT_EQ(state.HostDefaultMatrix(), Matrix());
  // Without a link in the request the copy is still made and put on "Object".
  EXPECT_NE(static_cast<TextureTag*>(object_->GetTag(Ttexture))->GetMaterial(), nullptr);
}

// The links form a circle, so the copying has to remember what it has copied already. Otherwise it
// would go from blend to coating and back without end.
TEST_F(MaterialPreviewTest, MaterialsThatUseEachOtherAreCopiedOnce) {
  // A blend whose first material is a coating over the blend itself.
  BaseMaterial* blend = named(ID_CUSTOM_ZORVAN_MATERIAL, "blend");
  blend->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_BLEND);
  BaseMaterial* coating = named(ID_CUSTOM_ZORVAN_MATERIAL, "coating");
  coating->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_COATING);
  link(blend, ZMAT_BLEND_MATERIAL_A, coating);
  link(coating, ZMAT_COATING_SUBSTRATE, blend);

  MatPreviewPrepareScene request{};
  request.doc = preview_;
  request.link = link_;
  ASSERT_TRUE(prepare(blend, request));
  // The preview scene was not built here, so the two materials are exactly the copies of blend and
  // coating.
  ASSERT_EQ(previewMaterials().size(), 2u);
  auto* blendCopy = static_cast<BaseMaterial*>(link_->GetLink(preview_));
  ASSERT_NE(blendCopy, nullptr);
  BaseMaterial* coatingCopy = blendCopy->GetDataInstance()->GetMaterialLink(ZMAT_BLEND_MATERIAL_A, preview_);
  ASSERT_NE(coatingCopy, nullptr);
  EXPECT_EQ(utf8(coatingCopy->GetName()), "coating");
  // The circle closes on the very copy the host's link refers to, not on a second copy and not on
  // the original.
  EXPECT_EQ(coatingCopy->GetDataInstance()->GetMaterialLink(ZMAT_COATING_SUBSTRATE, preview_), blendCopy);
}

TEST_F(MaterialPreviewTest, AChangedMaterialUpdatesTheMaterialsThatUseIt) {
  // glass takes its medium from medium; blend uses glass; loop and its coating use each other; plain uses nothing.
  BaseMaterial* medium = named(ID_CUSTOM_ZORVAN_MATERIAL, "medium");
  BaseMaterial* glass = named(ID_CUSTOM_ZORVAN_MATERIAL, "glass");
  glass->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_SPECULAR);
  // The start of a chain: glass uses medium directly, while blend reaches it only through glass.
  // Both have to be updated when medium changes.
  link(glass, ZMAT_MEDIUM_MATERIAL, medium);
  BaseMaterial* blend = named(ID_CUSTOM_ZORVAN_MATERIAL, "blend");
  blend->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_BLEND);
  link(blend, ZMAT_BLEND_MATERIAL_B, glass);
  BaseMaterial* loop = named(ID_CUSTOM_ZORVAN_MATERIAL, "loop");
  loop->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_DOUBLE_SIDED_THIN);
  BaseMaterial* loopCoating = named(ID_CUSTOM_ZORVAN_MATERIAL, "loop coating");
  loopCoating->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_COATING);
  link(loop, ZMAT_DST_BACK_MATERIAL, loopCoating);
  link(loopCoating, ZMAT_COATING_SUBSTRATE, loop);
  // A link the type does not follow: a diffuse material's medium link.
  BaseMaterial* plain = named(ID_CUSTOM_ZORVAN_MATERIAL, "plain");
  // plain keeps the default type, so this link is set but must not count as a use of medium.
  link(plain, ZMAT_MEDIUM_MATERIAL, medium);

  medium->Message(kMaterialChanged);
  std::vector<std::string> updated;
  for (BaseMaterial* mat = doc()->GetFirstMaterial(); mat; mat = mat->GetNext())
    if (mat->HostUpdateCount() > 0) updated.push_back(utf8(mat->GetName()));
  // The list runs in document order, where materials created later come first; hence blend before
  // glass. The changed material itself is not in the list.
  EXPECT_EQ(updated, (std::vector<std::string>{"blend", "glass"}));

  // The loop ends: the coating uses loop, and so does loop itself through it.
  loop->Message(kMaterialChanged);
  EXPECT_EQ(loopCoating->HostUpdateCount(), 1);
  // Exactly one update, although following the users of loop leads back to loop again and again.
  EXPECT_EQ(loop->HostUpdateCount(), 1);
  EXPECT_EQ(medium->HostUpdateCount(), 0);
}

TEST_F(MaterialPreviewTest, MarkingFollowsTheLinksOfTheMaterialsType) {
  struct Case {
    const char* name;
    LONG type;
    // Written to ZMAT_BLEND_ENABLE. With it on, the double-sided thin row expects 6259 beside 6325
    // and 6326.
    bool alpha;
    // In ascending order, because the ids are collected in the order of the loop below and the
    // vectors are compared element by element.
    std::vector<LONG> marked;
  };
  const std::vector<Case> cases = {
      {"blend", ZMAT_TYPE_BLEND, true, {6259, 6269}},
      {"coating", ZMAT_TYPE_COATING, false, {6306}},
      {"double-sided thin with alpha", ZMAT_TYPE_DOUBLE_SIDED_THIN, true, {6259, 6325, 6326}},
      {"diffuse transmitter", ZMAT_TYPE_DIFFUSE_TRANSMITTER, false, {6330}},
      {"specular", ZMAT_TYPE_SPECULAR, false, {6330}},
      {"glossy transparent", ZMAT_TYPE_GLOSSY_TRANSPARENT, false, {6330}},
      {"diffuse", ZMAT_TYPE_DIFFUSE, false, {}},
  };
  for (const Case& c : cases) {
    BaseMaterial* mat = material();
    mat->GetDataInstance()->SetLong(ZMAT_TYPE, c.type);
    mat->GetDataInstance()->SetBool(ZMAT_BLEND_ENABLE, c.alpha);
    std::vector<std::pair<LONG, BaseMaterial*>> targets;
    // Every id gets a target in every row, so an unmarked target shows that the type ignores that
    // link, not that the link was empty. The targets are new for each row, so no bit is left over
    // from an earlier one.
    for (LONG id : {6259, 6269, 6306, 6325, 6326, 6330}) {
      targets.emplace_back(id, material(Mmaterial));
      link(mat, id, targets.back().second);
    }
    // Without data the message marks the materials in use; with a MarkMaterials pair, as in the
    // next test, it replaces links instead.
    EXPECT_TRUE(mat->Message(MSG_MARK_MATERIALS));
    std::vector<LONG> marked;
    for (auto& [id, target] : targets)
      if (target->GetBit(BIT_MATERIAL_MARKED)) marked.push_back(id);
    EXPECT_EQ(marked, c.marked) << c.name;
  }
}

TEST_F(MaterialPreviewTest, AReplacedMaterialIsRelinkedInEveryLink) {
  BaseMaterial* mat = material();
  BaseMaterial* old = material(Mmaterial);
  BaseMaterial* kept = material(Mmaterial);
  BaseMaterial* replacement = material(Mmaterial);
  // The material keeps its default diffuse type, which follows none of these links when marking.
  // Replacing has to reach them all the same, or a link would still refer to the old material
  // after a change of type.
  for (LONG id : {6259, 6306, 6330}) link(mat, id, old);
  link(mat, 6269, kept);
  MarkMaterials pair{old, replacement};
  EXPECT_TRUE(mat->Message(MSG_MARK_MATERIALS, &pair));
  const BaseContainer* data = mat->GetDataInstance();
  for (LONG id : {6259, 6306, 6330}) EXPECT_EQ(data->GetMaterialLink(id, doc()), replacement) << id;
  // A link to any other material has to stay as it is; just those that refer to the first of the
  // pair change.
  EXPECT_EQ(data->GetMaterialLink(6269, doc()), kept);
}

TEST_F(MaterialPreviewTest, SmallMessages) {
  BaseMaterial* mat = material();
  MatPreviewGetInfo info{};
  EXPECT_TRUE(mat->Message(MSG_MATPREVIEW_GET_INFO, &info));
  EXPECT_EQ(std::vector<LONG>(info.answers, info.answers + 4), (std::vector<LONG>{1, 1, 0, 4}));

  // After the type changed, the switches the new type fixes are written.
  mat->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_BLEND);
  // Setting the type in the container changes nothing else by itself. This message makes the
  // material write the switches: for a blend, blending on and albedo off.
  mat->Message(kParameterSet);
  EXPECT_TRUE(mat->GetDataInstance()->GetBool(ZMAT_BLEND_ENABLE));
  EXPECT_FALSE(mat->GetDataInstance()->GetBool(ZMAT_ALBEDO_ENABLE));
}

TEST_F(MaterialPreviewTest, ModifyTurnsACachedPreviewIntoASceneForThisRenderer) {
  buildPreviewScene();
  // The settings are attached to the document's active render data, so it has to be there before
  // the message.
  preview_->InsertRenderData(RenderData::Alloc());
  material();
  ASSERT_TRUE(modify());

  const BaseContainer* settings = findRenderSettings(preview_);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->GetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS));
  EXPECT_EQ(settings->GetLong(ZORVAN_RS_MAX_DEPTH), 100);
  EXPECT_EQ(settings->GetLong(ZORVAN_RS_RENDER_MODE), 1336);
  EXPECT_TRUE(settings->GetBool(ZORVAN_RS_PREVIEW_SCENE));
  // The default passed here is TRUE, so a missing entry would fail the test: the handler has to
  // write FALSE explicitly.
  EXPECT_FALSE(settings->GetBool(ZORVAN_RS_SAVE_ZVI, TRUE));
  EXPECT_EQ(settings->GetReal(ZORVAN_RS_IMAGE_SAVE_PERIOD), 1000000.0f);
  EXPECT_EQ(settings->GetLong(ZORVAN_RS_SCENE_UNIT), 1389);

  // "Environment" and "Sky" are gone.
  std::vector<std::string> materials;
  for (BaseMaterial* mat : previewMaterials()) materials.push_back(utf8(mat->GetName()));
  EXPECT_EQ(materials, (std::vector<std::string>{"Floor"}));
  for (BaseObject* op = preview_->GetFirstObject(); op; op = op->GetNext()) EXPECT_NE(utf8(op->GetName()), "Sky");

  // Area lights with blackbody light tags; the lights after "Light" are dimmed, the others keep the tag's gain.
  const std::vector<Real> gains = {1.0f, 1.0f, 0.4f};
  // The order is "Rim", "Light", "Fill". Only "Fill", at index 2, comes after the key light and
  // gets 0.4; "Rim" comes before it and keeps 1.
  for (size_t i = 0; i < lights_.size(); ++i) {
    const BaseContainer* light = lights_[i]->GetDataInstance();
    EXPECT_EQ(light->GetLong(LIGHT_TYPE), LIGHT_TYPE_AREA) << i;
    EXPECT_EQ(light->GetReal(LIGHT_AREADETAILS_SIZEX), 400.0f) << i;
    EXPECT_EQ(light->GetReal(LIGHT_AREADETAILS_SIZEY), 400.0f) << i;
    BaseTag* tag = lights_[i]->GetFirstTag();
    ASSERT_NE(tag, nullptr) << i;
    ASSERT_EQ(tag->GetType(), ID_LIGHT_TAG) << i;
    EXPECT_EQ(tag->GetDataInstance()->GetLong(LIGHTTAG_SPECTRUM), LIGHTTAG_SPECTRUM_BLACKBODY) << i;
    EXPECT_EQ(tag->GetDataInstance()->GetReal(LIGHTTAG_BLACKBODY_GAIN), gains[i]) << i;
  }

  // The floor is moved by 1100 along z from where it was: 3 + 1100 = 1103, with x and y kept.
  EXPECT_EQ(floor_->GetMl().off, Vector(1.0f, 2.0f, 1103.0f));

  BaseTag* cameraTag = camera_->GetFirstTag();
  ASSERT_NE(cameraTag, nullptr);
  ASSERT_EQ(cameraTag->GetType(), ID_CAMERA_TAG);
  const BaseContainer* camera = cameraTag->GetDataInstance();
  EXPECT_EQ(camera->GetReal(CAMERATAG_F_NUMBER), 64.0f);
  EXPECT_EQ(camera->GetReal(CAMERATAG_SHUTTER_SPEED), 1000.0f);
  EXPECT_EQ(camera->GetLong(CAMERATAG_TONEMAPPING), 1948);
  EXPECT_EQ(camera->GetReal(CAMERATAG_FILM_ISO), 200.0f);
  EXPECT_EQ(camera->GetReal(CAMERATAG_EV_ADJUST), -6.5f);
  EXPECT_EQ(camera->GetLong(CAMERATAG_SUPER_SAMPLE_FACTOR), 2);
  EXPECT_EQ(camera->GetLong(CAMERATAG_CRF), 28);

  // Index 0 is "Floor", since the check above found it to be the one material left.
  BaseMaterial* floorMaterial = previewMaterials()[0];
  BaseShader* background =
      static_cast<BaseShader*>(floorMaterial->GetDataInstance()->GetLink(MATERIAL_COLOR_SHADER, preview_, Xbase));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetType(), Xbitmap);
  EXPECT_EQ(utf8(background->GetDataInstance()->GetFilename(BITMAPSHADER_FILENAME).GetString()),
            std::string(ZV_PLUGIN_FOLDER) + "/res/previewBackground.jpg");

  // A document that has the render settings already is left as it is.
  ASSERT_TRUE(modify());
  LONG videoPosts = 0;
  for (PluginVideoPost* vp = preview_->GetActiveRenderData()->GetFirstVideoPost(); vp; vp = vp->GetNext()) ++videoPosts;
  EXPECT_EQ(videoPosts, 1);
  EXPECT_EQ(floor_->GetMl().off.z, 1103.0f);
}

// The preview has render data but no objects, materials or scene camera. The settings are still
// added, and nothing is created in place of what is absent.
TEST_F(MaterialPreviewTest, ModifySkipsWhatTheSceneLacks) {
  preview_->InsertRenderData(RenderData::Alloc());
  material();
  ASSERT_TRUE(modify());
  EXPECT_NE(findRenderSettings(preview_), nullptr);
  EXPECT_EQ(preview_->GetFirstObject(), nullptr);
  EXPECT_EQ(preview_->GetFirstMaterial(), nullptr);
}

}  // namespace
