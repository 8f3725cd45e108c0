// Model, sphere, scatter and parametric-surface elements read back: nodes built in memory survive write, read and
// write again; the legacy model binds its mesh and materials by name; uids stay unbound; emission scales and IES
// profiles; the failures with their locations.
#include <gtest/gtest.h>

#include <string>

#include "scene_reader_test_support.h"
#include "sdk/material/Rotation.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeParametricSurface.h"
#include "sdk/scene/SceneNodeScatter.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "scene_test_support.h"

namespace Zorvan {
namespace {

// Holds time, pos and rotation_quaternion together because a keyframe without its rotation is
// refused, as a case in the Failures test shows.
const std::string keyframe =
    "<keyframe><time>0.5</time><pos>1 2 3</pos>"
    "<rotation_quaternion><axis>0 1 0</axis><angle>0.25</angle></rotation_quaternion></keyframe>";

// Two materials and a mesh using them, as the legacy model expects them earlier in the document.
const std::string meshAndMaterials =
    "<material><name>red</name><null_material/></material><material><name>blue</name><null_material/></material>"
    "<mesh><name>box</name><normal_smoothing>false</normal_smoothing><embedded_2><v p='0 0 0'/><v p='1 0 0'/>"
    "<v p='0 1 0'/><used_material_name>blue</used_material_name><used_material_name>red</used_material_name>"
    "<t v='0 1 2' m='0'/></embedded_2></mesh>";

// The check compares texts: the built nodes are written, read back and written again, and both
// documents must match. A setting counts here only if it reaches the text, so the values should
// differ from what a reader fills in by itself; the seed is 11, for instance, where a scatter
// without one reads back as 1.
TEST(ModelReaders, WrittenReadAndWrittenAgainIsTheSameDocument) {
  Reference<SceneNodeModel> model(new SceneNodeModel());
  model->setName(String("chair"));
  model->setUID(20);
  // Geometry 5 and the materials 7, 8 and 9 used below have no element in this document. Reading
  // still succeeds, because uids are kept as numbers and not looked up during the parse.
  model->setGeometryUID(5);
  model->scale = 2.5;
  model->invisible_to_camera = true;
  model->rotation = Reference<Rotation>(new AxisRotation(Vec3d{0, 0, 1}, 0.5));
  // The two keyframes differ in position, time, axis and angle, so a lost or swapped one changes
  // the second text.
  model->keyframes.push_back(KeyFrame{Vec3d{1, 2, 3}, 0.0, Vec3d{0, 0, 1}, 0.0});
  model->keyframes.push_back(KeyFrame{Vec3d{4, 5, 6}, 1.0, Vec3d{1, 0, 0}, 0.75});
  Reference<IESProfile> profile(new IESProfile());
  profile->path = String("/lights/spot.ies");
  profile->setMaterialUID(7);
  model->ies_profiles.push_back(profile);
  Reference<EmissionScale> scale(new EmissionScale());
  scale->measure = EmissionScale::LUMINOUS_INTENSITY;
  scale->value = 800;
  scale->setMaterialUID(8);
  Vector<Reference<EmissionScale>> scales;
  scales.push_back(scale);
  model->setEmissionScales(scales);

  Reference<SceneNodeSphere> sphere(new SceneNodeSphere());
  sphere->setName(String("ball"));
  sphere->setUID(21);
  sphere->radius = 0.75;
  sphere->setMaterialUID(9);
  sphere->keyframes.push_back(KeyFrame{Vec3d{0, 0, 1}, 0.0, Vec3d{0, 0, 1}, 0.0});

  Reference<SceneNodeScatter> scatter(new SceneNodeScatter());
  scatter->setName(String("grass"));
  scatter->setUID(22);
  scatter->shader = String("def density(vec3 pos) real : 1.0");
  scatter->geometry_uid = 5;
  scatter->target_object_uid = 20;
  scatter->density = 40;
  scatter->seed = 11;

  Reference<SceneNodeParametricSurface> surface(new SceneNodeParametricSurface());
  surface->setName(String("wave"));
  surface->setUID(23);
  surface->shader = String("def surface(real u, real v) vec3 : vec3(u, v, 0.0)");
  surface->num_u = 64;
  surface->num_v = 32;

  // The order matters: nodes come back in document order, and the casts at the end expect the
  // scatter at index 2 and the surface at index 3.
  Vector<Reference<SceneNode>> built;
  built.push_back(model);
  built.push_back(sphere);
  built.push_back(scatter);
  built.push_back(surface);
  const std::string first = sceneDataDocument(built);
  Vector<Reference<SceneNode>> read;
  ASSERT_EQ(readDocument(first, read), testsupport::kNothingThrown);
  // An assertion that stops the test, since the lines below index up to read[3] and would run past
  // the end of a shorter list.
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(sceneDataDocument(read), first);
  // Not carried by the document: material lists of models and scatters are written for bound material nodes
  // only (a parse binds none), a scatter's view_culling, a surface's num_surfaces (it reads back as 1).
  EXPECT_EQ(dynamic_cast<const SceneNodeParametricSurface&>(*read[3]).num_surfaces, 1);
  EXPECT_FALSE(dynamic_cast<const SceneNodeScatter&>(*read[2]).view_culling);
}

// The document's nodes are numbered in order: 0 is material red, 1 is material blue, 2 is the mesh
// and 3 is the model. Materials and mesh come before the model because it finds them by name among
// what was already read.
TEST(ModelReaders, LegacyModelBindsByName) {
  Vector<Reference<SceneNode>> nodes;
  ASSERT_EQ(readDocument("<scenedata>" + meshAndMaterials + "<model><mesh_name>box</mesh_name><pos>1 2 3</pos>" +
                             "<keyframe/><scale>3</scale><end_pos/></model></scenedata>",
                         nodes),
            testsupport::kNothingThrown);
  ASSERT_EQ(nodes.size(), 4u);
  const auto& model = dynamic_cast<const SceneNodeModel&>(*nodes[3]);
  // The model has no name element, so its name is made from the mesh name: box gives "box
  // instance".
  EXPECT_EQ(model.getName(), "box instance");
  // Pointers are compared because the model must share the very mesh node that was read, not hold
  // an equal copy. The binding is by pointer alone, so geometry_uid keeps NO_UID.
  EXPECT_TRUE(model.geometry.getPointer() == nodes[2].getPointer());
  EXPECT_EQ(model.geometry_uid, SceneNode::NO_UID);
  ASSERT_EQ(model.materials.size(), 2u);
  // Material order follows the mesh's used_material_name list, not the order of definition. The
  // mesh lists blue, then red, so slot 0 is nodes[1] and slot 1 is nodes[0].
  EXPECT_TRUE(model.materials[0].getPointer() == nodes[1].getPointer());
  EXPECT_TRUE(model.materials[1].getPointer() == nodes[0].getPointer());
  // The one keyframe comes from the model's own pos element, hence y is 2; the empty keyframe and
  // end_pos elements add none.
  ASSERT_EQ(model.keyframes.size(), 1u);
  EXPECT_EQ(model.keyframes[0].pos.y, 2.0);
  EXPECT_EQ(model.scale, 3.0);
  // No rotation is given in the document, yet the model must still hold a rotation object for this
  // call to work.
  EXPECT_EQ(model.rotation->getType(), 0);
  EXPECT_FALSE(model.invisible_to_camera);
}

TEST(ModelReaders, UIDsStayUnboundAndDefaults) {
  // Neither geometry 4 nor the materials 7, 8 and 3 exist in this document. The spaces around 8
  // are accepted, and the same keyframe is given twice to show that equal times are not merged:
  // two remain. The relative path spot.ies is joined to the first parse directory, giving
  // /scenes/spot.ies.
  Reference<SceneNodeModel> model = readOne<SceneNodeModel>(
      "<model2><geometry_uid>4</geometry_uid><materials><material_uid>7</material_uid><material_uid> 8 "
      "</material_uid></materials>" +
          keyframe + keyframe +
          "<ies_profile><material_name>lamp</material_name><path>spot.ies</path></ies_profile>"
          "<emission_scale><material_uid>3</material_uid><measure>luminous_emittance</measure><value>2</value>"
          "</emission_scale></model2>",
      SceneParser::ParseDirectories{String("/scenes"), String()});
  ASSERT_TRUE(model);
  EXPECT_EQ(model->getName(), "Object");
  EXPECT_EQ(model->geometry_uid, 4u);
  EXPECT_FALSE(model->geometry);
  EXPECT_EQ(testsupport::listOf(model->material_uids), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(model->keyframes.size(), 2u);
  ASSERT_EQ(model->ies_profiles.size(), 1u);
  EXPECT_EQ(model->ies_profiles[0]->path, "/scenes/spot.ies");
  EXPECT_EQ(model->ies_profiles[0]->material_name, "lamp");
  ASSERT_EQ(model->emission_scales.size(), 1u);
  EXPECT_EQ(model->emission_scales[0]->measure, EmissionScale::LUMINOUS_EMITTANCE);
  EXPECT_EQ(model->emission_scales[0]->material_uid, 3u);

  // A sphere with both takes the uid and never looks at the name.
  Reference<SceneNodeSphere> sphere = readOne<SceneNodeSphere>(
      "<sphere><material_uid>6</material_uid><material_name>nothing</material_name><radius>2</radius>"
      "<center>1 1 1</center><center_end/></sphere>");
  ASSERT_TRUE(sphere);
  EXPECT_EQ(sphere->getName(), "Sphere");
  EXPECT_EQ(sphere->material_uid, 6u);
  // The center element makes the single keyframe; the empty center_end adds no second one.
  EXPECT_EQ(sphere->keyframes.size(), 1u);

  Reference<SceneNodeScatter> scatter = readOne<SceneNodeScatter>(
      "<scatter><name>s</name><shader><shader>code</shader></shader><geometry_uid>1</geometry_uid><materials>"
      "<material_uid></material_uid><material_uid>4294967297</material_uid></materials><density>3</density>"
      "<material_uid>x</material_uid></scatter>");
  ASSERT_TRUE(scatter);
  // An empty material_uid reads as 0. 4294967297 is 2^32 + 1, of which the low 32 bits remain,
  // giving 1. The material_uid x stands outside the materials element, so it is neither parsed nor
  // added, and causes no failure.
  EXPECT_EQ(testsupport::listOf(scatter->material_uids), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(scatter->seed, 1);
  EXPECT_EQ(scatter->target_object_uid, SceneNode::NO_UID);
  EXPECT_EQ(scatter->shader, "code");
}

// The scatter's own uid and its target's uid are read each from its own element, whichever of them is there.
TEST(ModelReaders, ScatterUIDAndTargetAreIndependent) {
  // The two uids have different values, 5 and 9, so a reader that took one for the other would be
  // noticed in the cases with a single element as well as in the one with both.
  const struct {
    std::string children;
    uint32_t uid;
    uint32_t target;
  } cases[] = {
      {"", SceneNode::NO_UID, SceneNode::NO_UID},
      {"<uid>5</uid>", 5, SceneNode::NO_UID},
      {"<target_object_uid>9</target_object_uid>", SceneNode::NO_UID, 9},
      {"<uid>5</uid><target_object_uid>9</target_object_uid>", 5, 9},
  };
  for (const auto& c : cases) {
    Reference<SceneNodeScatter> scatter = readOne<SceneNodeScatter>(
        "<scatter><name>s</name><shader><shader>code</shader></shader><geometry_uid>1</geometry_uid>"
        "<materials/><density>3</density>" +
        c.children + "</scatter>");
    ASSERT_TRUE(scatter) << c.children;
    EXPECT_EQ(scatter->getUID(), c.uid) << c.children;
    EXPECT_EQ(scatter->target_object_uid, c.target) << c.children;
  }
}

TEST(ModelReaders, Failures) {
  // Expected texts leave out the exception prefix, which the loop adds. Columns count from 1 and
  // fit an 11-character scenedata tag ahead of the elements: a first element is at column 12, and
  // the keyframe after 7 + 11 + 3 + 12 more characters is at 45. In the second case the text is
  // cut at the mesh tag, dropping both materials, and only blue is defined again; blue binds and
  // red is the one reported.
  const struct {
    std::string elements;
    std::string expected;
  } cases[] = {
      {"<model><mesh_name>box</mesh_name></model>",
       "Model tried to use undefined mesh 'box'. " + locationOf("model", 1, 12)},
      {"<material><name>blue</name><null_material/></material>" +
           meshAndMaterials.substr(meshAndMaterials.find("<mesh>")) + "<model><mesh_name>box</mesh_name></model>",
       "Error while binding material 'red' to geometry 'box': No such material defined 'red'"},
      {"<model><mesh_name>box</mesh_name><keyframe><pos>1 2 3</pos><time>0</time></keyframe></model>",
       "Failed to find expected element 'rotation_quaternion'." + locationOf("keyframe", 1, 45)},
      {"<model2><geometry_uid>1</geometry_uid></model2>",
       "Failed to find expected element 'materials'." + locationOf("model2", 1, 12)},
      {"<model2><geometry_uid>1</geometry_uid><materials><material_uid>-1</material_uid></materials></model2>",
       "Failed to parse unsigned integer from '-1'." + locationOf("material_uid", 1, 61) +
           locationOf("material_uid", 1, 61)},
      {"<sphere><material_name>none</material_name><radius>1</radius></sphere>",
       "Material 'none' is not defined. " + locationOf("sphere", 1, 12)},
      {"<sphere><material_uid>1</material_uid></sphere>",
       "could not find element 'radius'." + locationOf("sphere", 1, 12)},
      {"<scatter><name>s</name><shader><shader>c</shader></shader><geometry_uid>1</geometry_uid><materials>"
       "<material_uid>+1</material_uid></materials><density>1</density></scatter>",
       "Error parsing material UID: Failed to convert '+1' to an uint64: Invalid character '+'"},
      {"<parametric_surface><name>p</name><shader/></parametric_surface>",
       "could not find element 'shader'." + locationOf("shader", 1, 46)},
      // A grid resolution is never negative.
      {"<parametric_surface><name>p</name><shader><shader>c</shader></shader><num_u>-2</num_u><num_v>3</num_v>"
       "</parametric_surface>",
       "num_u must be >= 0." + locationOf("parametric_surface", 1, 12)},
      {"<parametric_surface><name>p</name><shader><shader>c</shader></shader><num_u>2</num_u><num_v>-1</num_v>"
       "</parametric_surface>",
       "num_v must be >= 0." + locationOf("parametric_surface", 1, 12)},
      {"<model2><geometry_uid>1</geometry_uid><materials/><emission_scale><material_uid>1</material_uid>"
       "<measure>Luminous_flux</measure><value>1</value></emission_scale></model2>",
       "No such measure 'Luminous_flux'"},
      {"<model2><geometry_uid>1</geometry_uid><materials/><ies_profile><path>a.ies</path></ies_profile></model2>",
       "could not find element 'material_name'." + locationOf("ies_profile", 1, 62)},
  };
  // The whole message is compared, so wording, spacing before the location and a location given
  // twice are all part of what a reader must keep.
  for (const auto& c : cases) EXPECT_EQ(readFailure(c.elements), "SceneParserExcep: " + c.expected) << c.elements;

  // A mesh whose loading was deferred holds no geometry for the legacy model to bind.
  SceneParserContext deferred;
  // With external meshes not loaded, the mesh element is still read and known by its name, so the
  // failure is not the "undefined mesh" one but that of a mesh without geometry. It is raised at
  // the model, not at the mesh or its b.obj path.
  deferred.loadExternalMeshes = false;
  // The model's column follows from the text before it: 11 characters of scenedata tag and 110 of
  // mesh element put it at 122. Changing the mesh name or path here moves that number.
  EXPECT_EQ(readFailure("<mesh><name>box</name><normal_smoothing>false</normal_smoothing><external><path>b.obj"
                        "</path></external></mesh><model><mesh_name>box</mesh_name></model>",
                        &deferred),
            "SceneParserExcep: Model tried to use mesh 'box', which holds no loaded geometry. " +
                locationOf("model", 1, 122));
}

}  // namespace
}  // namespace Zorvan
