// Model elements written one after the other on one thread copy the whole element the thread kept, with their own
// uid, name and positions written in: the text must be, byte for byte, each model's element written with nothing
// kept, whatever changes between two models.
#include "sdk/scene/ModelElementRepeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sdk/material/Rotation.h"
#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/IESProfile.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/WriteOptions.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

// A rotation of a kind the repeat does not know: its text is its own.
class TaggedRotation : public MatrixRotation {
 public:
  // Keeps the pointer without copying the text, so the tag must outlive the rotation; a string
  // literal, as passed below, does.
  explicit TaggedRotation(const char* tag) : tag_(tag) {}
  // Ignores the matrix it inherits, so two of these with different tags have equal matrices but
  // different text. A repeat that compared matrices alone would write the wrong element here.
  void writeXML(OStream& stream, unsigned depth) const override {
    stream.appendTabs(depth);
    stream.append(tag_);
    stream.append('\n');
  }

 private:
  const char* tag_;
};

// A placed copy as the export makes it: uid, a name, the shared mesh and material, the identity and one key.
Reference<SceneNodeModel> placed(uint32_t uid, const Vec3d& pos) {
  Reference<SceneNodeModel> node(new SceneNodeModel());
  node->setUID(uid);
  node->setName(String("Grid"));
  // Only the uids are stored and no node is bound. The geometry uid is written as it stands, while
  // the stored material uid 8 stays out of the text because the materials list itself is empty.
  node->geometry_uid = 9;
  node->material_uids.push_back(8);
  // Two of the cases further down cast this rotation to MatrixRotation to change one entry, so it
  // has to stay of that class.
  node->rotation = Reference<Rotation>(new MatrixRotation());
  node->keyframes.push_back(KeyFrame{pos, 0.0, Vec3d{0, 0, 1}, 0.0});
  return node;
}

// The model's element formatted whole, with nothing kept from a model before it.
std::string alone(const SceneNodeModel& node, unsigned depth) {
  return testsupport::writtenText([&](OStream& s) {
    // Forgetting inside the callback, right before the write, makes this text a reference that no
    // earlier model on the thread can have influenced.
    ModelElementRepeat::ofThisThread().forget();
    node.writeXML(s, depth, WriteOptions());
  });
}

// The models written in turn, each at its depth, the first with nothing kept.
std::string inTurn(const std::vector<Reference<SceneNodeModel>>& nodes, const std::vector<unsigned>& depths) {
  return testsupport::writtenText([&](OStream& s) {
    // Forgets once, before the loop and not inside it: from the second model on, each write meets
    // what the one before it left behind, which is the state under test.
    ModelElementRepeat::ofThisThread().forget();
    // Node and depth are paired by index, so depths must hold at least as many entries as nodes.
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->writeXML(s, depths[i], WriteOptions());
  });
}

// The second element is spelled out as a literal instead of being taken from alone(), so a fault
// shared by the kept and the plain path would still show. Only the uid, the name and the x of the
// position differ from the first model.
TEST(ModelElementRepeat, APlacedCopyAfterAnotherRepeatsAllButUidNameAndPosition) {
  const auto first = placed(10, Vec3d{0, 0, 0});
  const auto second = placed(11, Vec3d{11, 0, 0});
  second->setName(String("Grid.1"));
  EXPECT_EQ(inTurn({first, second}, {1, 1}), alone(*first, 1) +
                                                 "\t<model2>\n"
                                                 "\t\t<uid>11</uid>\n"
                                                 "\t\t<name>Grid.1</name>\n"
                                                 "\t\t<geometry_uid>9</geometry_uid>\n"
                                                 "\t\t<scale>1</scale>\n"
                                                 "\t\t<rotation>\n"
                                                 "\t\t\t<matrix>\n"
                                                 "\t\t\t\t1 0 0 0 1 0 0 0 1 \n"
                                                 "\t\t\t</matrix>\n"
                                                 "\t\t</rotation>\n"
                                                 "\t\t<keyframe>\n"
                                                 "\t\t\t<time>0</time>\n"
                                                 "\t\t\t<pos>11 0 0</pos>\n"
                                                 "\t\t\t<rotation_quaternion>\n"
                                                 "\t\t\t\t<axis>0 0 1</axis>\n"
                                                 "\t\t\t\t<angle>0</angle>\n"
                                                 "\t\t\t</rotation_quaternion>\n"
                                                 "\t\t</keyframe>\n"
                                                 "\t\t<materials>\n"
                                                 "\t\t</materials>\n"
                                                 "\t</model2>\n");
}

// Tries every ordered pair of the cases: 24 changes give 576 pairs, each with one model changed by
// the first case followed by one changed by the second. A new field in the model's element needs a
// case here to be covered in both directions.
TEST(ModelElementRepeat, EveryChangeFromTheModelBeforeShowsInTheText) {
  struct Case {
    const char* what;
    std::function<void(SceneNodeModel&)> change;
    // Cases that leave the depth out get 1, so only the "depth" case alters the indentation.
    unsigned depth = 1;
  };
  const Reference<SceneNodeMaterial> material(new SceneNodeMaterial());
  material->setUID(31);
  // Its uid 77 differs from the stored 9, so binding the geometry has to change the text even
  // though geometry_uid is untouched.
  const Reference<SceneNode> geometry(new SceneNodeMesh());
  geometry->setUID(77);
  // Some changes are chosen because a loose comparison would miss them: -0.0 == 0.0 holds although
  // the bits differ, and resizing the materials to 1 adds a null reference, for which the stored
  // uid 8 is written.
  const Case cases[] = {
      {"nothing", [](SceneNodeModel&) {}},
      {"depth", [](SceneNodeModel&) {}, 3},
      {"name", [](SceneNodeModel& m) { m.setName(String("Grid.2")); }},
      {"a name that is escaped", [](SceneNodeModel& m) { m.setName(String("a<b")); }},
      {"position",
       [](SceneNodeModel& m) {
         // Mixes a plain fraction, a negative zero and a very large number, so the written
         // position can differ in length from the "0 0 0" of the other model.
         m.keyframes[0].pos = Vec3d{1.5, -0.0, 1e300};
       }},
      {"geometry uid", [](SceneNodeModel& m) { m.geometry_uid = 12; }},
      {"a bound geometry", [&](SceneNodeModel& m) { m.geometry = geometry; }},
      {"scale", [](SceneNodeModel& m) { m.scale = 2.5; }},
      {"hidden from the camera", [](SceneNodeModel& m) { m.invisible_to_camera = true; }},
      {"one matrix entry", [](SceneNodeModel& m) { static_cast<MatrixRotation&>(*m.rotation).matrix[4] = 0.5; }},
      {"a zero's sign", [](SceneNodeModel& m) { static_cast<MatrixRotation&>(*m.rotation).matrix[1] = -0.0; }},
      {"an axis rotation",
       [](SceneNodeModel& m) {
         // A turn by 0 is the same transform as the identity matrix but is written as another
         // element, so equal transforms must not count as equal text.
         m.rotation = Reference<Rotation>(new AxisRotation(Vec3d{0, 0, 1}, 0.0));
       }},
      {"a rotation of its own kind",
       [](SceneNodeModel& m) { m.rotation = Reference<Rotation>(new TaggedRotation("<own/>")); }},
      {"key time", [](SceneNodeModel& m) { m.keyframes[0].time = 0.5; }},
      {"key axis",
       [](SceneNodeModel& m) {
         m.keyframes[0].axis = Vec3d{1, 0, 0};
       }},
      {"key angle", [](SceneNodeModel& m) { m.keyframes[0].angle = 1e-7; }},
      {"a second key",
       [](SceneNodeModel& m) {
         m.keyframes.push_back(KeyFrame{Vec3d{1, 2, 3}, 1.0, {0, 1, 0}, 2});
       }},
      {"no key", [](SceneNodeModel& m) { m.keyframes.clear(); }},
      {"a bound material", [&](SceneNodeModel& m) { m.materials.push_back(material); }},
      {"two bound materials",
       [&](SceneNodeModel& m) {
         m.materials.push_back(material);
         m.materials.push_back(material);
       }},
      {"a material left unbound, its stored uid written", [&](SceneNodeModel& m) { m.materials.resize(1); }},
      {"an IES profile",
       [&](SceneNodeModel& m) {
         Reference<IESProfile> profile(new IESProfile());
         profile->setMaterialUID(31);
         profile->path = String("ies/lamp.ies");
         m.ies_profiles.push_back(profile);
       }},
      {"an emission scale",
       [&](SceneNodeModel& m) {
         Reference<EmissionScale> scale(new EmissionScale());
         scale->value = 2.5;
         scale->setMaterial(material);
         m.emission_scales.push_back(scale);
       }},
      {"more materials than the kept model has",
       [&](SceneNodeModel& m) {
         // Fifty entries make this element far longer than the kept one when it comes second, and
         // the kept one far longer when it comes first.
         for (int i = 0; i < 50; ++i) m.materials.push_back(material);
       }},
  };
  for (const Case& before : cases) {
    for (const Case& after : cases) {
      // Both models are built anew for each pair because the changes alter them for good. They
      // start out equal except for the uid, so any further difference comes from the two cases.
      const auto first = placed(10, Vec3d{0, 0, 0});
      const auto second = placed(11, Vec3d{0, 0, 0});
      before.change(*first);
      after.change(*second);
      // Writing the first model again at the end tests the way back too: after "no key", for
      // example, the key has to reappear.
      EXPECT_EQ(inTurn({first, second, first}, {before.depth, after.depth, before.depth}),
                alone(*first, before.depth) + alone(*second, after.depth) + alone(*first, before.depth))
          << before.what << ", then " << after.what;
    }
  }
}

TEST(ModelElementRepeat, ALongRunOfModelsDrawnFromFewValuesIsEachModelAlone) {
  // Values from small sets, so that parts repeat often but not always, also after other parts changed.
  std::mt19937 random(62);
  // Repeating a value in the list weights the draw: {1.0, 1.0, 0.1} yields 1.0 two times in three.
  // The seed is fixed, but standard libraries may map it to different picks; the check holds for
  // any drawn values.
  auto pick = [&](std::initializer_list<double> values) {
    return values.begin()[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
  };
  const Reference<SceneNodeMaterial> material(new SceneNodeMaterial());
  material->setUID(5);
  std::vector<Reference<SceneNodeModel>> nodes;
  std::vector<unsigned> depths;
  std::string expected;
  for (uint32_t i = 0; i < 3000; ++i) {
    // The y coordinate is the loop index, so no two positions are equal, while x and z often
    // repeat.
    auto node = placed(100 + i, Vec3d{pick({0.0, 1.5, -2.0}), double(i), pick({0.0, -0.0})});
    node->scale = pick({1.0, 1.0, 0.1});
    node->invisible_to_camera = pick({0.0, 0.0, 1.0}) != 0.0;
    // Otherwise the identity matrix from placed() stays.
    if (pick({0.0, 1.0}) != 0.0)
      node->rotation = Reference<Rotation>(
          new MatrixRotation(pick({1.0, 0.5}), 0, 0, 0, 1, pick({0.0, -0.0}), 0, 0, pick({1.0, 1e-300})));
    node->keyframes[0].time = pick({0.0, 0.25});
    node->keyframes[0].axis = Vec3d{0, pick({0.0, 1.0}), 1};
    if (pick({0.0, 0.0, 1.0}) != 0.0) node->keyframes.push_back(KeyFrame{Vec3d{1, 1, 1}, 1.0, Vec3d{0, 0, 1}, 0.5});
    if (pick({0.0, 1.0}) != 0.0) node->materials.push_back(material);
    // Comparing with == is exact here, since pick returns one of the listed literals unchanged.
    // Three models in four sit at depth 1.
    const unsigned depth = pick({1.0, 1.0, 1.0, 2.0}) == 1.0 ? 1u : 2u;
    // This forgets what the thread kept, which does no harm because inTurn runs only after the
    // loop and starts by forgetting as well.
    expected += alone(*node, depth);
    nodes.push_back(node);
    depths.push_back(depth);
  }
  EXPECT_EQ(inTurn(nodes, depths), expected);
}

}  // namespace
}  // namespace Zorvan
