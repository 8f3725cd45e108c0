// The light dispatch and the four kinds of light geometry: omni lights as a small native sphere, spot lights as
// one shared square, area lights as the primitive of each shape made editable by the host, and object-shaped
// area lights as their linked polygon object at its own place; the light tag's emission on the models; what
// adds nothing at all.
#include "olight.h"
#include "source/export/LightExport.h"
#include "source/export/TemporaryLightGeometry.h"

#include "platform/host/PolygonObject.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "source/PluginGlobals.h"
#include "tests/source/export_lights_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace lighttest;
using ::testing::ElementsAre;
using Zorvan::SceneNodeMesh;
using Zorvan::SceneNodeModel;
using Zorvan::SceneNodeSphere;

// Two lengths per axis and an offset: the light stands at (100, 200, 300), twice its size.
const Matrix doubledAt(Vector(100.0f, 200.0f, 300.0f), Vector(2.0f, 0.0f, 0.0f), Vector(0.0f, 2.0f, 0.0f),
                       Vector(0.0f, 0.0f, 2.0f));

// Fixture for the converters called directly, without the document walk. The base constructor has
// already made a context and exporter by the time this class sets the unit, so each unit change is
// followed by start(), which replaces them and the scene root.
class LightShapesTest : public LightExportTest {
 protected:
  // Metres, so that host lengths are renderer lengths.
  LightShapesTest() {
    host_.worldPreferences().SetLong(WPREF_UNITS_BASIC, 2);
    start();
  }

  // Exports the light at its own global matrix with the walk's flag value.
  bool exportIt(BaseObject* light, LONG invisible = 0) {
    // The flag is a by-value copy whose address is passed on, so nothing the export writes to it
    // comes back to the test. The matrix is the light's global one, as parents count towards the
    // placement.
    return exportLight(exporter(), light, light->GetMg(), &invisible);
  }

  // Call this before the first export: start() makes a new empty root, and nodes exported earlier
  // are gone from nodes(). The host document stays, with its lights. From here on 100 host units
  // are 1.0 in the scene.
  void useCentimetres() {
    host_.worldPreferences().SetLong(WPREF_UNITS_BASIC, 3);
    start();
  }

  std::vector<std::uint32_t> uidsOf(int32_t type) {
    std::vector<std::uint32_t> uids;
    for (Zorvan::SceneNode* node : nodesOfType(type)) uids.push_back(node->getUID());
    return uids;
  }
  // Node types in the order the export added them. Comparing the whole list checks the order and
  // also that no further node was added.
  std::vector<int32_t> types() {
    std::vector<int32_t> t;
    for (const Reference<Zorvan::SceneNode>& node : nodes()) t.push_back(node->getType());
    return t;
  }
  // The index counts models alone, not all children of the root: in MAT, MESH, MODEL, MAT, MODEL,
  // model(1) is the fifth node. The filter on the type makes the downcast valid, and at() throws
  // when there are too few nodes.
  SceneNodeModel& model(size_t i) { return *static_cast<SceneNodeModel*>(nodesOfType(Zorvan::NODE_TYPE_MODEL).at(i)); }
  Zorvan::Mesh& mesh(size_t i) { return *static_cast<SceneNodeMesh*>(nodesOfType(Zorvan::NODE_TYPE_MESH).at(i))->mesh; }
};

constexpr int32_t MAT = Zorvan::NODE_TYPE_MATERIAL;
constexpr int32_t MESH = Zorvan::NODE_TYPE_MESH;
constexpr int32_t MODEL = Zorvan::NODE_TYPE_MODEL;
constexpr int32_t SPHERE = Zorvan::NODE_TYPE_SPHERE;

// --- What adds nothing. ---

struct NothingCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and hold nothing
  // but letters, digits and underscores.
  const char* name;
  // Makes the light in the document; other is a second document.
  std::function<BaseObject*(BaseDocument* doc, BaseDocument* other)> make;
};

// The second document is allocated after the base class has set up the host harness and freed
// before the harness is torn down, because a derived destructor runs ahead of its base's.
class NothingTest : public LightShapesTest, public testing::WithParamInterface<NothingCase> {
 protected:
  ~NothingTest() override { BaseDocument::Free(other_); }
  BaseDocument* other_ = BaseDocument::Alloc();
};

// Each light gets a full light tag, so a missing tag cannot be why nothing appears. A material or
// a layer registered before the geometry was found to be unusable would stay behind in the
// context, which is why both are checked besides the nodes. With the tag's initial layer 0, a
// registered layer would show as a key 0.
TEST_P(NothingTest, NoNodeNoMaterialNoLayer) {
  BaseObject* light = GetParam().make(doc(), other_);
  addLightTag(light, lightTagInitValues());
  exportIt(light);
  EXPECT_TRUE(nodes().empty());
  EXPECT_EQ(context().lightMaterialUid, NO_NODE_UID);
  EXPECT_TRUE(context().lightLayerIds.empty());
}

// A single quad of 100 x 100 host units in the XY plane with a corner at the origin. The object is
// in no document yet; the caller inserts it, and which document it goes to matters to the cases
// below.
BaseObject* polygonSquare(const char* name) {
  PolygonObject* square = PolygonObject::Alloc(4, 1);
  Vector* p = square->GetPoints();
  p[0] = Vector(0.0f, 0.0f, 0.0f);
  p[1] = Vector(100.0f, 0.0f, 0.0f);
  p[2] = Vector(100.0f, 100.0f, 0.0f);
  p[3] = Vector(0.0f, 100.0f, 0.0f);
  square->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  square->SetName(name);
  return square;
}

// The size of 200 is deliberately unlike the square's 100: an object shape keeps its own
// measurements, so the size must not show up in the mesh. The shape may be null, which leaves the
// light without a linked object.
BaseObject* areaLinking(BaseDocument* doc, BaseObject* shape) {
  BaseObject* light = addAreaLight(doc, AREA_LIGHT_SHAPE_OBJECT, Vector(200.0f));
  light->GetDataInstance()->SetLink(LIGHT_AREADETAILS_OBJECT, shape);
  return light;
}

// The type and shape cases use numbers on which no geometry is built, including negative ones. The
// link cases each break one condition: there must be a link, to a polygon object, in the light's
// own document.
INSTANTIATE_TEST_SUITE_P(
    Lights, NothingTest,
    testing::Values(
        NothingCase{"DistantLight", [](BaseDocument* d, BaseDocument*) { return addLight(d, 3); }},
        NothingCase{"ParallelSpot", [](BaseDocument* d, BaseDocument*) { return addLight(d, 2); }},
        NothingCase{"NegativeType", [](BaseDocument* d, BaseDocument*) { return addLight(d, -1); }},
        NothingCase{"AreaShapeSeven",
                    [](BaseDocument* d, BaseDocument*) { return addAreaLight(d, 7, Vector(100.0f)); }},
        NothingCase{"AreaShapeNegative",
                    [](BaseDocument* d, BaseDocument*) { return addAreaLight(d, -1, Vector(100.0f)); }},
        NothingCase{"ObjectShapeWithoutLink", [](BaseDocument* d, BaseDocument*) { return areaLinking(d, nullptr); }},
        NothingCase{"ObjectShapeLinkingAPrimitive",
                    [](BaseDocument* d, BaseDocument*) {
                      // The cube stands in the same document as the light, so its being a
                      // parametric primitive is what rules it out. A linked primitive is not made
                      // editable for the light, unlike the primitives of the other area shapes.
                      BaseObject* cube = BaseObject::Alloc(Ocube);
                      d->InsertObject(cube, nullptr, nullptr);
                      return areaLinking(d, cube);
                    }},
        NothingCase{"ObjectShapeLinkingALight",
                    [](BaseDocument* d, BaseDocument*) { return areaLinking(d, addLight(d, LIGHT_TYPE_OMNI)); }},
        NothingCase{"ObjectShapeInAnotherDocument",
                    [](BaseDocument* d, BaseDocument* other) {
                      // This square would do as a shape if it were in the light's document, which
                      // leaves the foreign document as the sole reason for the empty result.
                      BaseObject* square = polygonSquare("Elsewhere");
                      other->InsertObject(square, nullptr, nullptr);
                      return areaLinking(d, square);
                    }}),
    [](const testing::TestParamInfo<NothingCase>& info) { return std::string(info.param.name); });

// --- Omni lights. ---

TEST_F(LightShapesTest, OmniLightIsASphereOfOneHundredthWithTheLightMaterial) {
  // The light's scale of 2 goes into the radius: 0.01f doubled is the 0.01999... expected below.
  // The host position (100, 200, 300) becomes (100, 300, 200), as Y and Z change places between
  // host and renderer axes.
  BaseObject* light = addLight(doc(), LIGHT_TYPE_OMNI, doubledAt);
  BaseContainer tag = lightTagInitValues();
  tag.SetLong(LIGHTTAG_LIGHT_LAYER, 4);
  // Neither reaches a sphere.
  tag.SetBool(LIGHTTAG_USE_EMISSION_SCALE, TRUE);
  tag.SetBool(LIGHTTAG_IES_PROFILE, TRUE);
  tag.SetFilename(LIGHTTAG_IES_FILE, Filename("/ies/omni.ies"));
  addLightTag(light, tag);

  EXPECT_TRUE(exportIt(light, 1));

  ASSERT_THAT(types(), ElementsAre(MAT, SPHERE));
  const auto& sphere = static_cast<const SceneNodeSphere&>(*nodes()[1]);
  // Comparing the complete text also proves absences: an emission scale, an IES profile or a trace
  // of the visibility flag passed above would add an element and fail the test.
  EXPECT_EQ(testsupport::nodeXml(sphere),
            "<sphere>\n"
            "\t<uid>2</uid>\n"
            "\t<name>Sphere</name>\n"
            "\t<keyframe>\n"
            "\t\t<time>0</time>\n"
            "\t\t<pos>100 300 200</pos>\n"
            "\t\t<rotation_quaternion>\n"
            "\t\t\t<axis>0 1 0</axis>\n"
            "\t\t\t<angle>0</angle>\n"
            "\t\t</rotation_quaternion>\n"
            "\t</keyframe>\n"
            "\t<radius>0.019999999552965164</radius>\n"
            "\t<material_uid>1</material_uid>\n"
            "</sphere>\n");
  // The key is the tag's layer value and the mapped value is its index in the scene: the first
  // layer met gets 0, even though the tag says 4.
  EXPECT_EQ(context().lightLayerIds, (std::map<LONG, LONG>{{4, 0}}));
}

TEST_F(LightShapesTest, OmniRadiusIsOneHundredthWhateverTheUnit) {
  useCentimetres();
  BaseObject* light = addLight(
      doc(), LIGHT_TYPE_OMNI,
      Matrix(Vector(100.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)));
  exportIt(light);
  ASSERT_THAT(types(), ElementsAre(MAT, SPHERE));
  const auto& sphere = static_cast<const SceneNodeSphere&>(*nodes()[1]);
  // The expected value is the float 0.01 widened to double, since the comparison is exact and the
  // double literal 0.01 is a different number. The position does follow the unit, 100 cm becoming
  // 1.0.
  EXPECT_EQ(sphere.radius, double(0.01f));
  EXPECT_EQ(sphere.keyframes[0].pos, (Vec3d{1.0, 0.0, 0.0}));
}

// --- Spot lights. ---

TEST_F(LightShapesTest, TwoSpotLightsShareOneSquareMesh) {
  // The first light has no tag and the second has one with its profile switched off, so both ways
  // of ending up with the default IES profile are covered.
  BaseObject* first = addLight(doc(), LIGHT_TYPE_SPOT, doubledAt);
  BaseObject* second = addLight(doc(), LIGHT_TYPE_SPOT);
  addLightTag(second, lightTagInitValues());
  // The default profile's path is built from this global, so it must be set before the exports. It
  // is reset ahead of the first ASSERT, whose early return would otherwise leave the path set for
  // later tests.
  gPluginPath = Filename("/opt/zorvan-plugin");

  EXPECT_TRUE(exportIt(first));
  EXPECT_TRUE(exportIt(second, 1));
  gPluginPath = Filename();

  ASSERT_THAT(types(), ElementsAre(MAT, MESH, MODEL, MAT, MODEL));
  // Counts the uses of a mesh after its first one, so two lights on one square give 1.
  EXPECT_EQ(exporter().instancesExported, 1);

  // A square 0.001 wide facing the light's +Z axis (the renderer's +Y), its one quad in reversed corner order.
  const Zorvan::Mesh& square = mesh(0);
  // The first light is scaled by 2, yet the corners are at 0.0005. A light's scale has to stay out
  // of the shared mesh, or the second light would inherit it.
  EXPECT_THAT(items(square.verts), ElementsAre(Vec3f{-0.0005f, 0.0f, 0.0005f}, Vec3f{-0.0005f, 0.0f, -0.0005f},
                                               Vec3f{0.0005f, 0.0f, -0.0005f}, Vec3f{0.0005f, 0.0f, 0.0005f}));
  ASSERT_EQ(square.quads.size(), 1u);
  // Swapping Y and Z mirrors the geometry, so the corner order is turned round to keep the face
  // pointing the same way. Order 3, 2, 1, 0 runs (+x,+z), (+x,-z), (-x,-z), (-x,+z), whose
  // right-hand normal is +Y.
  EXPECT_THAT(square.quads[0].vertex_indices, ElementsAre(3u, 2u, 1u, 0u));
  EXPECT_EQ(square.quads[0].material_index, 0u);
  EXPECT_TRUE(square.triangles.empty());
  EXPECT_TRUE(square.normals.empty());
  EXPECT_THAT(items(square.used_materials), ElementsAre(Zorvan::String("default0")));

  for (size_t i = 0; i < 2; ++i) {
    SceneNodeModel& m = model(i);
    // Uids are handed out over all node types in order of creation: material 1, mesh 2, model 3,
    // then material 4 and model 5 for the second light.
    const std::uint32_t material = i == 0 ? 1u : 4u;
    EXPECT_EQ(m.getName().toStdString(), "Plane");
    EXPECT_EQ(m.geometry_uid, 2u);
    EXPECT_THAT(items(m.material_uids), ElementsAre(material));
    EXPECT_EQ(m.invisible_to_camera, i == 1);
    // Neither has an IES profile of its own: both get the default one.
    ASSERT_EQ(m.ies_profiles.size(), 1u);
    EXPECT_EQ(m.ies_profiles[0]->path.toStdString(), "/opt/zorvan-plugin/presets/default.ies");
    // The profile names the material it applies to, so it must follow the model's own material and
    // not that of the first light on the shared mesh.
    EXPECT_EQ(m.ies_profiles[0]->getMaterialIdentity(), material);
    EXPECT_TRUE(m.emission_scales.empty());
  }
  // Placed by the light's own matrix.
  EXPECT_EQ(model(0).keyframes[0].pos, (Vec3d{100.0, 300.0, 200.0}));
  EXPECT_EQ(model(1).keyframes[0].pos, (Vec3d{0.0, 0.0, 0.0}));
}

TEST_F(LightShapesTest, SpotSquareIsATenthOfAMillimetreInAnyUnit) {
  useCentimetres();
  exportIt(addLight(doc(), LIGHT_TYPE_SPOT));
  const Zorvan::Mesh& square = mesh(0);
  ASSERT_EQ(square.verts.size(), 4u);
  for (const Vec3f& v : square.verts) {
    // The half side is the same 0.0005 as with metres, so the square does not grow or shrink with
    // the document's unit. The tolerance allows for rounding in the unit conversion, while the
    // zero height is exact.
    EXPECT_NEAR(std::fabs(v.x), 0.0005, 1e-9);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(std::fabs(v.z), 0.0005, 1e-9);
  }
}

TEST_F(LightShapesTest, AThousandSpotLightsMakeOneMeshAndAThousandModels) {
  for (int i = 0; i < 1000; ++i)
    addLight(doc(), LIGHT_TYPE_SPOT,
             Matrix(Vector(Real(i), 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
                    Vector(0.0f, 0.0f, 1.0f)));
  // The loop follows sibling links while exporting, which relies on the export leaving this
  // document's object list alone; the count at the end checks that.
  for (BaseObject* light = doc()->GetFirstObject(); light; light = light->GetNext()) exportIt(light);

  EXPECT_EQ(uidsOf(MESH).size(), 1u);
  EXPECT_EQ(uidsOf(MAT).size(), 1000u);
  const std::vector<Zorvan::SceneNode*> models = nodesOfType(MODEL);
  ASSERT_EQ(models.size(), 1000u);
  // Uid 2 is the mesh made right after the first light's material, and the other 999 models must
  // all point back to it.
  for (Zorvan::SceneNode* m : models) EXPECT_EQ(static_cast<SceneNodeModel*>(m)->geometry_uid, 2u);
  EXPECT_EQ(exporter().instancesExported, 999);
  // The temporary documents took the primitives with them: the document holds only the lights.
  LONG objects = 0;
  for (BaseObject* o = doc()->GetFirstObject(); o; o = o->GetNext()) ++objects;
  EXPECT_EQ(objects, 1000);
}

// --- Area lights of a primitive shape. ---

class AreaPrimitiveTest : public LightShapesTest, public testing::WithParamInterface<AreaCase> {};

// Sizes 200 x 100 x 60 cm, the lengths areaShapeCases expects in metres.

TEST_P(AreaPrimitiveTest, ThePrimitiveOfTheShapeInLightMode) {
  useCentimetres();
  // In centimetres the sizes become 2 x 1 x 0.6. The matrix doubles the light, but the mesh is
  // still expected at the undoubled sizes, so the scale must not be baked into the vertices.
  BaseObject* light = addAreaLight(doc(), GetParam().shape, Vector(200.0f, 100.0f, 60.0f), doubledAt);

  EXPECT_TRUE(exportIt(light));

  ASSERT_THAT(types(), ElementsAre(MAT, MESH, MODEL));
  EXPECT_TRUE(isAreaShapeMesh(mesh(0), GetParam()));

  SceneNodeModel& placed = model(0);
  EXPECT_EQ(placed.getName().toStdString(), GetParam().model);
  EXPECT_EQ(placed.geometry_uid, 2u);
  EXPECT_THAT(items(placed.material_uids), ElementsAre(1u));
  // The expected position is worked out in single precision and then widened, because the
  // comparison is exact. It comes to (1, 3, 2), with host Y and Z swapped.
  EXPECT_EQ(placed.keyframes[0].pos, (Vec3d{double(100.0f * 0.01f), double(300.0f * 0.01f), double(200.0f * 0.01f)}));
  // Area lights never get the default IES profile.
  EXPECT_TRUE(placed.ies_profiles.empty());
  EXPECT_TRUE(placed.emission_scales.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, AreaPrimitiveTest, testing::ValuesIn(areaShapeCases()),
                         [](const testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// --- Area lights of an object shape. ---

TEST_F(LightShapesTest, ObjectShapeIsTheLinkedObjectAtItsOwnPlace) {
  // The parent's offset makes the panel's global position differ from its local one: 1000 + 10
  // gives x = 1010, and (1010, 20, 30) becomes (1010, 30, 20) in renderer axes. A placement taken
  // from the local matrix or from the light would fail below.
  BaseObject* parent = BaseObject::Alloc(OBJECT_TYPE_1011146);
  parent->SetMl(Matrix(Vector(1000.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
                       Vector(0.0f, 0.0f, 1.0f)));
  doc()->InsertObject(parent, nullptr, nullptr);
  BaseObject* panel = polygonSquare("Panel");
  panel->SetMl(Matrix(Vector(10.0f, 20.0f, 30.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
                      Vector(0.0f, 0.0f, 1.0f)));
  doc()->InsertObject(panel, parent, nullptr);
  BaseObject* light = areaLinking(doc(), panel);
  light->SetMl(doubledAt);
  BaseObject* second = areaLinking(doc(), panel);

  EXPECT_TRUE(exportIt(light));
  EXPECT_TRUE(exportIt(second, 1));

  // The second light shares the panel's mesh and has a material of its own.
  ASSERT_THAT(types(), ElementsAre(MAT, MESH, MODEL, MAT, MODEL));
  EXPECT_EQ(exporter().instancesExported, 1);
  // The corners stay in the panel's own space, with the host's (100, 100, 0) read as (100, 0,
  // 100). The panel's position, the light's scale of 2 and its size of 200 all leave them
  // unchanged.
  EXPECT_THAT(items(mesh(0).verts),
              ElementsAre(Vec3f{0, 0, 0}, Vec3f{100, 0, 0}, Vec3f{100, 0, 100}, Vec3f{0, 0, 100}));
  for (size_t i = 0; i < 2; ++i) {
    SceneNodeModel& m = model(i);
    EXPECT_EQ(m.getName().toStdString(), "Panel");
    EXPECT_THAT(items(m.material_uids), ElementsAre(i == 0 ? 1u : 4u));
    EXPECT_EQ(m.keyframes[0].pos, (Vec3d{1010.0, 30.0, 20.0}));
    EXPECT_EQ(m.invisible_to_camera, i == 1);
  }
}

// --- The light tag's emission settings on the models. ---

TEST_F(LightShapesTest, LightTagEmissionScaleAndIesProfileReachTheModels) {
  BaseContainer settings = lightTagInitValues();
  settings.SetBool(LIGHTTAG_USE_EMISSION_SCALE, TRUE);
  settings.SetLong(LIGHTTAG_EMISSION_SCALE_MEASURE, LIGHTTAG_MEASURE_LUMINOUS_FLUX);
  settings.SetReal(LIGHTTAG_EMISSION_SCALE_VALUE, 500.0f);
  settings.SetBool(LIGHTTAG_IES_PROFILE, TRUE);
  settings.SetFilename(LIGHTTAG_IES_FILE, Filename("/ies/beam.ies"));
  BaseObject* area = addAreaLight(doc(), AREA_LIGHT_SHAPE_RECTANGLE, Vector(100.0f));
  addLightTag(area, settings);
  BaseObject* spot = addLight(doc(), LIGHT_TYPE_SPOT);
  addLightTag(spot, settings);

  exportIt(area);
  exportIt(spot);

  // The rectangle and the spot square are different geometry, so there are two meshes here and
  // nothing is shared. The second light's material is therefore uid 4, after material 1, mesh 2
  // and model 3.
  ASSERT_THAT(types(), ElementsAre(MAT, MESH, MODEL, MAT, MESH, MODEL));
  for (size_t i = 0; i < 2; ++i) {
    SceneNodeModel& m = model(i);
    const std::uint32_t material = i == 0 ? 1u : 4u;
    // Exactly one entry per model, tied to that light's own material, although both tags were
    // filled from the same settings.
    ASSERT_EQ(m.emission_scales.size(), 1u);
    EXPECT_EQ(m.emission_scales[0]->measure, Zorvan::EmissionScale::LUMINOUS_FLUX);
    EXPECT_EQ(m.emission_scales[0]->value, 500.0);
    EXPECT_EQ(m.emission_scales[0]->getMaterialIdentity(), material);
    // The spot light's own profile replaces the default one.
    ASSERT_EQ(m.ies_profiles.size(), 1u);
    EXPECT_EQ(m.ies_profiles[0]->path.toStdString(), "/ies/beam.ies");
    EXPECT_EQ(m.ies_profiles[0]->getMaterialIdentity(), material);
  }
}

// --- The temporary geometry. ---

TEST_F(LightShapesTest, TemporaryGeometryIsThePrimitiveMadeEditable) {
  LightPrimitive rectangle;
  ASSERT_TRUE(areaLightPrimitive(AREA_LIGHT_SHAPE_RECTANGLE, 40.0f, 20.0f, 10.0f, rectangle));
  // The polygon object lives in a temporary document that goes away with this geometry, so its
  // pointer must not be used beyond the geometry's lifetime.
  TemporaryLightGeometry geometry(rectangle);
  ASSERT_NE(geometry.polygonObject(), nullptr);
  EXPECT_EQ(geometry.polygonObject()->GetType(), Opolygon);
  // Four points and one polygon: the plane is a single quad without subdivision, which is also
  // what the rectangle case of the area lights counts on.
  EXPECT_EQ(geometry.polygonObject()->GetTagDataCount(Tpoint), 4);
  EXPECT_EQ(geometry.polygonObject()->GetTagDataCount(Tpolygon), 1);
  EXPECT_EQ(geometry.polygonObject()->GetDocument() == doc(), false);

  // An object the command cannot make editable gives nothing.
  LightPrimitive notAPrimitive;
  // A light is a valid object type but has no geometry to convert, so the result is null and
  // callers have to check for it. The temporary lasts until the end of the comparison, and nothing
  // is read through the pointer.
  notAPrimitive.type = Olight;
  EXPECT_EQ(TemporaryLightGeometry(notAPrimitive).polygonObject(), nullptr);
}

}  // namespace
