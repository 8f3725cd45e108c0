// The material entry and the dispatcher: one node per host material and export, host materials through a
// temporary custom material that never stays in the document, links that lead back to their material, the
// clay override and the background material.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/HostState.h"
#include "platform/host/StandardMaterial.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/TexCoordGenerator.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "source/export/SceneExporter.h"
#include "tests/source/matexport_test_support.h"

namespace {

using matexporttest::ID_TEST_FAILING_SHADER;
using matexporttest::MaterialExportTest;
namespace fs = plugintest::fs;

class EntryTest : public MaterialExportTest {
 protected:
  template <class Kind>
  Kind* exported(std::uint32_t uid) {
    auto* node = dynamic_cast<Zorvan::SceneNodeMaterial*>(root_->findNodeByUID(uid));
    return node ? dynamic_cast<Kind*>(node->material.get()) : nullptr;
  }
  std::string nameOf(std::uint32_t uid) {
    Zorvan::SceneNode* node = root_->findNodeByUID(uid);
    return node ? node->getName().toStdString() : "(none)";
  }
  std::size_t nodeCount() const { return root_->getChildren().size(); }

  // The materials of the document, by name.
  std::vector<std::string> documentMaterials() {
    std::vector<std::string> names;
    for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext()) names.push_back(toStdString(m->GetName()));
    return names;
  }
};

// A material used by two objects asks the entry twice: one node, one uid. A host standard material is
// converted once too, and its temporary custom material has left the document.
TEST_F(EntryTest, EachHostMaterialIsExportedOncePerExport) {
  BaseMaterial* custom = customMaterial("Oak", ZMAT_TYPE_DIFFUSE);
  BaseMaterial* standard = material(Mmaterial);
  standard->SetName(String("Brick"));
  SetChannelState(standard, CHANNEL_SPECULAR, TRUE);

  EXPECT_EQ(exportMaterial(custom), 3u);
  EXPECT_EQ(exportMaterial(standard), 4u);
  EXPECT_EQ(exportMaterial(custom), 3u);
  EXPECT_EQ(exportMaterial(standard), 4u);
  EXPECT_EQ(nodeCount(), 4u);
  EXPECT_EQ(nameOf(4), "Brick");
  EXPECT_NE(exported<Zorvan::PhongMaterial>(4), nullptr);
  EXPECT_EQ(documentMaterials(), (std::vector<std::string>{"Brick", "Oak"}));

  EXPECT_EQ(getOrExportMaterial(custom, root_, &context(), 1), 3u);  // cached: the name stays
  BaseMaterial* other = customMaterial("Pine", ZMAT_TYPE_DIFFUSE);
  EXPECT_EQ(getOrExportMaterial(other, root_, &context(), 1), 5u);
  EXPECT_EQ(nameOf(5), "previewMat");
}

TEST_F(EntryTest, MissingPiecesGiveNoUid) {
  BaseMaterial* custom = customMaterial("Oak", ZMAT_TYPE_DIFFUSE);
  EXPECT_EQ(getOrExportMaterial(nullptr, root_, &context(), 0), NO_NODE_UID);
  EXPECT_EQ(getOrExportMaterial(custom, Reference<Zorvan::SceneNodeRoot>(), &context(), 0), NO_NODE_UID);
  EXPECT_EQ(getOrExportMaterial(custom, root_, nullptr, 0), NO_NODE_UID);
  ExportContext noDocument(nullptr, Filename(toHostString(dir_ / "scene/other.zvs")), nullptr, 0, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(getOrExportMaterial(custom, root_, &noDocument, 0), NO_NODE_UID);
  EXPECT_EQ(nodeCount(), 2u);
}

// The temporary custom material leaves the document also when the export fails on the way: here a shader
// that the export bakes fails while it is sampled.
TEST_F(EntryTest, TheTemporaryMaterialLeavesTheDocumentWhenTheExportFails) {
  BaseMaterial* standard = material(Mmaterial);
  standard->SetName(String("Broken"));
  linkedShader(standard, MATERIAL_COLOR_SHADER, ID_TEST_FAILING_SHADER);
  context();
  EXPECT_THROW(exportMaterial(standard), std::runtime_error);
  EXPECT_EQ(documentMaterials(), (std::vector<std::string>{"Broken"}));
  EXPECT_TRUE(context().mediumNodes.empty());
}

// A transparent host material becomes a specular material with its own medium; the medium made under the
// temporary custom material is forgotten with it, so no later material can be handed it.
TEST_F(EntryTest, MediaOfTemporaryMaterialsAreNotKept) {
  BaseMaterial* standard = material(Mmaterial);
  standard->SetName(String("Window"));
  SetChannelState(standard, CHANNEL_TRANSPARENCY, TRUE);
  standard->GetDataInstance()->SetReal(MATERIAL_TRANSPARENCY_REFRACTION, 1.5f);
  ASSERT_EQ(exportMaterial(standard), 3u);
  EXPECT_EQ(nameOf(4), "MedWindow");
  EXPECT_EQ(exported<Zorvan::SpecularMaterial>(3)->internal_medium.uid, 4u);
  EXPECT_TRUE(context().mediumNodes.empty());
  EXPECT_NO_THROW(writtenScene());
}

// A specular material whose medium link names itself, and two that name each other: the chain ends at the
// first material met again, whose own medium they all share.
TEST_F(EntryTest, MediumLinksThatLeadBackEnd) {
  BaseMaterial* glass = customMaterial("Glass", ZMAT_TYPE_SPECULAR);
  glass->GetDataInstance()->SetLink(ZMAT_MEDIUM_MATERIAL, glass);
  ASSERT_EQ(exportMaterial(glass), 3u);
  EXPECT_EQ(nodeCount(), 4u);
  EXPECT_EQ(exported<Zorvan::SpecularMaterial>(3)->internal_medium.uid, 4u);
  EXPECT_EQ(nameOf(4), "MedGlass");

  BaseMaterial* water = customMaterial("Water", ZMAT_TYPE_SPECULAR);
  BaseMaterial* ice = customMaterial("Ice", ZMAT_TYPE_GLOSSY_TRANSPARENT);
  water->GetDataInstance()->SetLink(ZMAT_MEDIUM_MATERIAL, ice);
  ice->GetDataInstance()->SetLink(ZMAT_MEDIUM_MATERIAL, water);
  ASSERT_EQ(exportMaterial(water), 5u);
  ASSERT_EQ(exportMaterial(ice), 7u);
  EXPECT_EQ(nodeCount(), 7u);
  EXPECT_EQ(nameOf(6), "MedWater");
  EXPECT_EQ(exported<Zorvan::SpecularMaterial>(5)->internal_medium.uid, 6u);
  EXPECT_EQ(exported<Zorvan::GlossyTransparent>(7)->internal_medium.uid, 6u);
  EXPECT_NO_THROW(writtenScene());
}

// Two specular materials whose medium links name a third, glossy transparent material share its medium; a
// link to a material that is not transmissive is ignored.
TEST_F(EntryTest, MediaAreSharedThroughTheirLinks) {
  BaseMaterial* third = customMaterial("Resin", ZMAT_TYPE_GLOSSY_TRANSPARENT);
  BaseMaterial* a = customMaterial("A", ZMAT_TYPE_SPECULAR);
  BaseMaterial* b = customMaterial("B", ZMAT_TYPE_SPECULAR);
  BaseMaterial* diffuse = customMaterial("Paper", ZMAT_TYPE_DIFFUSE);
  BaseMaterial* c = customMaterial("C", ZMAT_TYPE_SPECULAR);
  a->GetDataInstance()->SetLink(ZMAT_MEDIUM_MATERIAL, third);
  b->GetDataInstance()->SetLink(ZMAT_MEDIUM_MATERIAL, third);
  c->GetDataInstance()->SetLink(ZMAT_MEDIUM_MATERIAL, diffuse);

  ASSERT_EQ(exportMaterial(a), 3u);
  EXPECT_EQ(nameOf(4), "MedResin");
  ASSERT_EQ(exportMaterial(b), 5u);
  EXPECT_EQ(exported<Zorvan::SpecularMaterial>(5)->internal_medium.uid, 4u);
  ASSERT_EQ(exportMaterial(third), 6u);
  EXPECT_EQ(exported<Zorvan::GlossyTransparent>(6)->internal_medium.uid, 4u);
  ASSERT_EQ(exportMaterial(c), 7u);
  EXPECT_EQ(nameOf(8), "MedC");
  EXPECT_EQ(nodeCount(), 8u);

  // The medium's precedence reads 1 when the parameter is absent, not the medium's own 10.
  auto* medium = dynamic_cast<Zorvan::SceneNodeMedium*>(root_->findNodeByUID(8));
  EXPECT_EQ(medium->medium->precedence, 10);
  BaseMaterial* bare = customMaterial("Bare", ZMAT_TYPE_SPECULAR);
  bare->GetDataInstance()->RemoveData(ZMAT_MEDIUM_PRECEDENCE);
  bare->GetDataInstance()->RemoveData(ZMAT_MEDIUM_TYPE);
  ASSERT_EQ(exportMaterial(bare), 9u);
  EXPECT_EQ(dynamic_cast<Zorvan::SceneNodeMedium*>(root_->findNodeByUID(10))->medium->precedence, 1);
}

// A blend whose first material is the blend itself refers to its own node; nothing more is made.
TEST_F(EntryTest, ABlendThatLinksItselfUsesItsOwnNode) {
  BaseMaterial* blend = customMaterial("Loop", ZMAT_TYPE_BLEND);
  blend->GetDataInstance()->SetLink(ZMAT_BLEND_MATERIAL_A, blend);
  ASSERT_EQ(exportMaterial(blend), 3u);
  EXPECT_EQ(nodeCount(), 3u);
  auto* kind = exported<Zorvan::BlendMaterial>(3);
  EXPECT_EQ(kind->a.uid, 3u);
  EXPECT_EQ(kind->b.uid, 1u);
}

// In a clay render every material but a blend is the clay material, the null type and unknown types
// included; a blend keeps its kind and its materials become clay.
TEST_F(EntryTest, ClayRendersReplaceEveryMaterialButBlends) {
  context().clayRender = 1;
  context().clayColour = Vector(0.5f, 0.25f, 1.0f);
  BaseMaterial* nothing = customMaterial("Nothing", ZMAT_TYPE_NULL);
  BaseMaterial* odd = customMaterial("Odd", 9999);
  BaseMaterial* blend = customMaterial("Mix", ZMAT_TYPE_BLEND);
  blend->GetDataInstance()->SetLink(ZMAT_BLEND_MATERIAL_B, nothing);

  ASSERT_EQ(exportMaterial(odd), 3u);
  ASSERT_EQ(exportMaterial(blend), 4u);
  EXPECT_NE(exported<Zorvan::BlendMaterial>(4), nullptr);
  EXPECT_EQ(exported<Zorvan::BlendMaterial>(4)->b.uid, 5u);
  for (std::uint32_t uid : {3u, 5u}) {
    SCOPED_TRACE(uid);
    auto* clay = exported<Zorvan::OrenNayarMaterial>(uid);
    ASSERT_NE(clay, nullptr);
    auto* albedo = dynamic_cast<Zorvan::ConstantWavelengthDependentParam*>(clay->albedo.get());
    auto* rgb = dynamic_cast<Zorvan::RGBSpectrum*>(albedo->spectrum.get());
    EXPECT_EQ(rgb->rgb, (Vec3d{0.5, 0.25, 1.0}));
    EXPECT_EQ(rgb->gamma, double(2.2f));
    EXPECT_EQ(dynamic_cast<Zorvan::ConstantWavelengthIndependentParam*>(clay->sigma.get())->value, 0.3);
  }
  EXPECT_EQ(nameOf(5), "Nothing");
}

// A type outside the list leaves the node's bare diffuse material, named; the n/k data names the table's
// entry, and an index outside the table names none.
TEST_F(EntryTest, UnknownTypesAndNkIndices) {
  BaseMaterial* odd = customMaterial("Odd", 9999);
  ASSERT_EQ(exportMaterial(odd), 3u);
  auto* bare = exported<Zorvan::DiffuseMaterial>(3);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->albedo.get(), nullptr);
  EXPECT_EQ(nameOf(3), "Odd");

  struct Case {
    LONG index;
    const char* nk;
  };
  std::uint32_t uid = 4;
  for (const Case& c : {Case{0, "nkdata/Ag.nk"}, Case{202, "nkdata/Zrsi2.nk"}, Case{203, ""}, Case{-1, ""}}) {
    SCOPED_TRACE(c.index);
    BaseMaterial* metal = customMaterial("Metal", ZMAT_TYPE_PHONG);
    metal->GetDataInstance()->SetBool(ZMAT_PHONG_USE_NK, TRUE);
    metal->GetDataInstance()->SetLong(ZMAT_PHONG_NK_DATA, c.index);
    ASSERT_EQ(exportMaterial(metal), uid);
    auto* phong = exported<Zorvan::PhongMaterial>(uid);
    EXPECT_EQ(phong->nk_data.toStdString(), c.nk);
    EXPECT_EQ(phong->ior, double(1.6f));
    ++uid;
  }
}

// The background material keeps only its emission and maps its emission texture spherically; the same
// material exported as an ordinary material maps it by uv again.
TEST_F(EntryTest, TheBackgroundMaterialIsItsEmission) {
  plugintest::writeFile(dir_ / "scene/tex/sky.jpg", "");
  plugintest::writeFile(dir_ / "scene/tex/ground.jpg", "");
  BaseMaterial* sky = customMaterial("Sky", ZMAT_TYPE_DIFFUSE);
  BaseContainer* bc = sky->GetDataInstance();
  linkBitmap(sky, ZMAT_ALBEDO_SHADER, "ground.jpg");
  bc->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  bc->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_UNIFORM);
  bc->SetLong(ZMAT_EMISSION_LAYER, 4);
  bc->SetBool(ZMAT_BACKFACE_EMIT, TRUE);
  linkBitmap(sky, ZMAT_EMISSION_SHADER, "sky.jpg");
  context().getOrAssignId(9);

  Reference<Zorvan::Material> background = exportBackgroundMaterial(sky, &context());
  auto* diffuse = dynamic_cast<Zorvan::DiffuseMaterial*>(background.get());
  ASSERT_NE(diffuse, nullptr);
  EXPECT_EQ(diffuse->name.toStdString(), "background_material");
  EXPECT_EQ(diffuse->albedo.get(), nullptr);
  ASSERT_EQ(diffuse->textures.size(), 1u);
  EXPECT_EQ(diffuse->textures[0].path.toStdString(), dir_ / "scene/tex/sky.jpg");
  EXPECT_NE(dynamic_cast<Zorvan::SphericalTexCoordGenerator*>(diffuse->textures[0].tex_coord_generator.get()), nullptr);
  EXPECT_NE(diffuse->base_emission.get(), nullptr);
  EXPECT_EQ(diffuse->layer, 1u);
  EXPECT_FALSE(diffuse->backface_emit);
  EXPECT_EQ(nodeCount(), 2u);

  ASSERT_EQ(exportMaterial(sky), 3u);
  auto* ordinary = exported<Zorvan::DiffuseMaterial>(3);
  ASSERT_EQ(ordinary->textures.size(), 2u);
  EXPECT_NE(dynamic_cast<Zorvan::UVTexCoordGenerator*>(ordinary->textures[1].tex_coord_generator.get()), nullptr);
  EXPECT_TRUE(ordinary->backface_emit);

  EXPECT_EQ(exportBackgroundMaterial(material(Mmaterial), &context()).get(), nullptr);
  EXPECT_EQ(exportBackgroundMaterial(nullptr, &context()).get(), nullptr);
  EXPECT_EQ(exportBackgroundMaterial(sky, nullptr).get(), nullptr);
}

// Without the material plug-in a custom material has no plug-in data, and no temporary custom material can
// stand in for a host material: nothing is exported, and the document keeps its materials.
TEST(EntryWithoutPluginTest, MaterialsWithoutPluginDataGiveNoUid) {
  HostHarness host;
  testsupport::TemporaryFolder dir;
  BaseMaterial* custom = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  host.document()->InsertMaterial(custom);
  BaseMaterial* standard = BaseMaterial::Alloc(Mmaterial);
  host.document()->InsertMaterial(standard);
  ExportContext context(host.document(), Filename(toHostString(dir / "out.zvs")), nullptr, 0, 1, 1, 0, 0, 0, 0);
  Reference<Zorvan::SceneNodeRoot> root(new Zorvan::SceneNodeRoot());
  EXPECT_EQ(getOrExportMaterial(custom, root, &context, 0), NO_NODE_UID);
  EXPECT_EQ(getOrExportMaterial(standard, root, &context, 0), NO_NODE_UID);
  EXPECT_EQ(host.document()->GetFirstMaterial(), standard);
  EXPECT_EQ(standard->GetNext(), custom);
  EXPECT_EQ(custom->GetNext(), nullptr);
  EXPECT_EQ(exportBackgroundMaterial(custom, &context).get(), nullptr);
}

}  // namespace
