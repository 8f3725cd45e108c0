// The document walk: which objects reach the scene (render modes, layers, the host's bit, groups, generator
// and deform caches, native spheres, instances and their loops, area-light shapes), where they stand, and
// the invisible-to-camera flag handed down by compositing tags.
#include "source/export/DocumentWalk.h"

#include "olight.h"
#include "platform/host/AtomArray.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/LayerObject.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "source/object/ZorvanInstanceObject.h"
#include "source/tag/ZorvanCompositingTag.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace geometrytest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A model (or a native sphere) as the walk placed it: its name, its first keyframe's position in host axes and
// units (rounded to 1e-4, since the unit scale is a float), and its invisible-to-camera flag.
struct Placed {
  std::string name;
  double x, y, z;
  bool invisible;
  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << p.name << "@(" << p.x << "," << p.y << "," << p.z << ")" << (p.invisible ? " invisible" : "");
}

class WalkTest : public testing::Test {
 protected:
  BaseDocument* doc() { return host_.document(); }

  BaseObject* insert(BaseObject* object, BaseObject* parent = nullptr) {
    doc()->InsertObject(object, parent, parent ? parent->GetDownLast() : lastTopLevel());
    return object;
  }
  BaseObject* lastTopLevel() {
    BaseObject* last = doc()->GetFirstObject();
    while (last && last->GetNext()) last = last->GetNext();
    return last;
  }

  BaseObject* instanceOf(const char* name, BaseObject* linked, LONG type = ID_ZORVAN_INSTANCE_OBJECT,
                         const Matrix& ml = Matrix()) {
    BaseObject* instance = BaseObject::Alloc(type);
    instance->SetName(name);
    instance->SetMl(ml);
    instance->GetDataInstance()->SetLink(type == Oinstance ? INSTANCE_LINK : ZORVAN_INSTANCE_LINK, linked);
    return instance;
  }

  // Exports the document; the models in scene order. Positions are divided by the unit scale, so they read
  // in host units.
  std::vector<Placed> exportModels() {
    ExportContext context(doc(), Filename((dir_ / "walk.zvs").c_str()), nullptr, 0, 320, 240, 0, 0, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    root_ = exporter.buildScene();
    instancesExported_ = exporter.instancesExported;
    keyedGeometries_ = exporter.meshByFingerprint.size();
    std::vector<Placed> out;
    const double s = context.unitScale;
    auto host = [s](double v) { return std::round(v / s * 1e4) / 1e4; };
    for (const Reference<Zorvan::SceneNode>& node : root_->getChildren()) {
      if (node->getType() == Zorvan::NODE_TYPE_MODEL) {
        const auto& model = static_cast<const Zorvan::SceneNodeModel&>(*node);
        const Vec3d p = model.keyframes[0].pos;
        out.push_back({model.getName().toStdString(), host(p.x), host(p.z), host(p.y), model.invisible_to_camera});
      } else if (node->getType() == Zorvan::NODE_TYPE_SPHERE) {
        const auto& sphere = static_cast<const Zorvan::SceneNodeSphere&>(*node);
        const Vec3d p = sphere.keyframes[0].pos;
        out.push_back({"sphere", host(p.x), host(p.z), host(p.y), false});
      }
    }
    return out;
  }

  std::size_t count(std::int32_t type) const {
    std::size_t n = 0;
    for (const Reference<Zorvan::SceneNode>& node : root_->getChildren())
      if (node->getType() == type) ++n;
    return n;
  }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_walk"};
  Reference<Zorvan::SceneNodeRoot> root_;
  LONG instancesExported_ = 0;
  // The geometries the export worked out a sharing key for.
  std::size_t keyedGeometries_ = 0;
};

TEST_F(WalkTest, RenderModesAndLayersDecideWhatIsExported) {
  BaseObject* off = insert(makeQuad("off", at(1, 0, 0)));
  off->SetRenderMode(MODE_OFF);
  insert(makeQuad("undefinedUnderOff"), off);
  insert(makeQuad("onUnderOff"), off)->SetRenderMode(MODE_ON);

  LayerObject* hidden = LayerObject::Alloc();
  hidden->SetRender(FALSE);
  doc()->InsertLayer(hidden);
  BaseObject* layered = insert(makeQuad("onHiddenLayer", at(2, 0, 0)));
  layered->SetLayerObject(hidden);
  insert(makeQuad("childOfLayered"), layered);
  BaseObject* flagged = insert(makeQuad("hostBit"));
  flagged->SetBit(BIT_0X200);

  EXPECT_THAT(exportModels(),
              ElementsAre(Placed{"onUnderOff", 1, 0, 0, false}, Placed{"childOfLayered", 2, 0, 0, false}));
}

TEST_F(WalkTest, GroupsCachesAndDeformCachesStandInForTheirObjects) {
  BaseObject* group = insert(BaseObject::Alloc(OBJECT_TYPE_1011146));
  group->SetMl(at(10, 0, 0));
  insert(makeQuad("inGroup", at(0, 1, 0)), group);

  BaseObject* generator = insert(BaseObject::Alloc(Ocube));
  generator->SetMl(at(0, 0, 5));
  generator->HostSetCache(makeQuad("generated", at(1, 0, 0)));

  BaseObject* deformed = insert(makeQuad("original", at(0, 3, 0)));
  deformed->HostSetDeformCache(makeQuad("deformed"));

  EXPECT_THAT(exportModels(), ElementsAre(Placed{"inGroup", 10, 1, 0, false}, Placed{"generated", 1, 0, 5, false},
                                          Placed{"deformed", 0, 3, 0, false}));
}

TEST_F(WalkTest, SphereIsNativeWhenItCanBeAndItsCacheOtherwise) {
  auto sphere = [&](const char* name, const Matrix& ml) {
    BaseObject* s = insert(BaseObject::Alloc(Osphere));
    s->SetName(name);
    s->SetMl(ml);
    s->HostSetCache(makeQuad((std::string(name) + "Cache").c_str()));
    return s;
  };
  sphere("round", at(1, 0, 0));
  sphere("squashed", Matrix(Vector(2, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 2)));
  sphere("hemisphere", at(3, 0, 0))->GetDataInstance()->SetLong(SPHERE_TYPE, SPHERE_TYPE_HEMISPHERE);
  BaseObject* hidden = sphere("hiddenCache", at(4, 0, 0));
  hidden->GetDataInstance()->SetBool(SPHERE_PERFECT, FALSE);
  hidden->SetBit(BIT_0X200);  // the cache lacks the bit: exported all the same

  EXPECT_THAT(exportModels(),
              ElementsAre(Placed{"sphere", 1, 0, 0, false}, Placed{"squashedCache", 2, 0, 0, false},
                          Placed{"hemisphereCache", 3, 0, 0, false}, Placed{"hiddenCacheCache", 4, 0, 0, false}));
}

TEST_F(WalkTest, InstancesPlaceTheLinkedHierarchyAtTheirOwnPlace) {
  BaseObject* original = insert(makeQuad("original", at(1, 0, 0)));
  insert(makeQuad("child", at(0, 1, 0)), original);
  insert(instanceOf("plugin", original, ID_ZORVAN_INSTANCE_OBJECT, at(10, 0, 0)));
  BaseObject* host = insert(instanceOf("host", original, Oinstance, at(20, 0, 0)));
  host->GetDataInstance()->SetBool(INSTANCE_RENDER_INSTANCE, TRUE);
  // An instance of an instance: each level places the linked object at its instance.
  BaseObject* outer = insert(BaseObject::Alloc(OBJECT_TYPE_1011146));
  outer->SetMl(at(0, 0, 30));
  insert(instanceOf("ofInstance", host, ID_ZORVAN_INSTANCE_OBJECT, at(5, 0, 0)), outer);
  insert(instanceOf("switchedOff", original, ID_ZORVAN_INSTANCE_OBJECT, at(40, 0, 0)))->SetEnabled(FALSE);
  // The linked object's own render mode still applies.
  BaseObject* hiddenOriginal = insert(makeQuad("hiddenOriginal"));
  hiddenOriginal->SetRenderMode(MODE_OFF);
  insert(instanceOf("ofHidden", hiddenOriginal, ID_ZORVAN_INSTANCE_OBJECT, at(50, 0, 0)));

  EXPECT_THAT(exportModels(), ElementsAre(Placed{"original", 1, 0, 0, false}, Placed{"child", 1, 1, 0, false},
                                          Placed{"original", 10, 0, 0, false}, Placed{"child", 10, 1, 0, false},
                                          Placed{"original", 20, 0, 0, false}, Placed{"child", 20, 1, 0, false},
                                          Placed{"original", 5, 0, 30, false}, Placed{"child", 5, 1, 30, false}));
  // Every copy of a geometry shares its mesh node.
  EXPECT_EQ(count(Zorvan::NODE_TYPE_MESH), 1u);
  EXPECT_EQ(instancesExported_, 7);
}

// Only an object whose size (points and polygons) the document brings more than once could share its mesh with
// another, so only such an object's geometry gets a key: here the two quads. A copy of the cube through an
// instance, or the cube's size standing for a generator's cache as well, makes the cube keyed too.
TEST_F(WalkTest, OnlyGeometryOfASizeTheDocumentBringsAgainIsKeyed) {
  insert(makeQuad("a", at(1, 0, 0)));
  insert(makeQuad("b", at(2, 0, 0)));
  BaseObject* cube = insert(makeCube("cube"));
  exportModels();
  EXPECT_EQ(count(Zorvan::NODE_TYPE_MESH), 2u);
  EXPECT_EQ(keyedGeometries_, 1u);

  BaseObject* generator = insert(BaseObject::Alloc(Ocube));
  generator->HostSetCache(makeCube("generated"));
  exportModels();
  EXPECT_EQ(count(Zorvan::NODE_TYPE_MESH), 2u);
  EXPECT_EQ(keyedGeometries_, 2u);

  generator->Remove();
  BaseObject::Free(generator);
  insert(instanceOf("copy", cube, ID_ZORVAN_INSTANCE_OBJECT, at(5, 0, 0)));
  EXPECT_THAT(exportModels(), ElementsAre(Placed{"a", 1, 0, 0, false}, Placed{"b", 2, 0, 0, false},
                                          Placed{"cube", 0, 0, 0, false}, Placed{"cube", 5, 0, 0, false}));
  EXPECT_EQ(count(Zorvan::NODE_TYPE_MESH), 2u);
  EXPECT_EQ(keyedGeometries_, 2u);
}

TEST_F(WalkTest, InstanceLinkingItselfOrAnAncestorExportsNothingForTheLink) {
  BaseObject* parent = insert(makeQuad("parent"));
  BaseObject* toParent = insert(instanceOf("toParent", parent), parent);
  toParent->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, parent);
  BaseObject* self = insert(instanceOf("self", nullptr));
  self->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, self);

  EXPECT_THAT(exportModels(), ElementsAre(Placed{"parent", 0, 0, 0, false}));
  EXPECT_THAT(host_.console(), IsEmpty());
}

TEST_F(WalkTest, MutuallyLinkedInstancesAreExportedOnceAlongEachPath) {
  // a holds a quad and an instance of b; b holds a quad and an instance of a.
  BaseObject* a = insert(makeQuad("a", at(1, 0, 0)));
  BaseObject* b = insert(makeQuad("b", at(2, 0, 0)));
  insert(instanceOf("toB", b, ID_ZORVAN_INSTANCE_OBJECT, at(0, 10, 0)), a);
  insert(instanceOf("toA", a, ID_ZORVAN_INSTANCE_OBJECT, at(0, 20, 0)), b);

  EXPECT_THAT(exportModels(), ElementsAre(Placed{"a", 1, 0, 0, false}, Placed{"b", 1, 10, 0, false},
                                          Placed{"b", 2, 0, 0, false}, Placed{"a", 2, 20, 0, false}));
  EXPECT_THAT(host_.console(),
              ElementsAre("Instance 'toA' links 'a', which contains it through another instance: the instance "
                          "loop is cut here.",
                          "Instance 'toB' links 'b', which contains it through another instance: the instance "
                          "loop is cut here."));
}

TEST_F(WalkTest, CompositingTagsHandTheirFlagDown) {
  auto compositing = [](BaseObject* object, Bool invisible) {
    BaseTag* tag = BaseTag::Alloc(ID_COMPOSITING_TAG);
    tag->GetDataInstance()->SetBool(COMPOSITINGTAG_INVISIBLE_TO_CAMERA, invisible);
    appendTag(object, tag);
  };
  BaseObject* top = insert(makeQuad("top"));
  compositing(top, TRUE);
  BaseObject* inherits = insert(makeQuad("inherits"), top);
  BaseObject* visibleAgain = insert(makeQuad("visibleAgain"), inherits);
  compositing(visibleAgain, FALSE);
  insert(makeQuad("belowVisible"), visibleAgain);
  insert(makeQuad("sibling"));
  // An instance hands its own flag to the linked object.
  insert(instanceOf("hiddenInstance", visibleAgain, ID_ZORVAN_INSTANCE_OBJECT, at(9, 0, 0)), top);

  EXPECT_THAT(exportModels(),
              ElementsAre(Placed{"top", 0, 0, 0, true}, Placed{"inherits", 0, 0, 0, true},
                          Placed{"visibleAgain", 0, 0, 0, false}, Placed{"belowVisible", 0, 0, 0, false},
                          Placed{"visibleAgain", 9, 0, 0, false}, Placed{"belowVisible", 9, 0, 0, false},
                          Placed{"sibling", 0, 0, 0, false}));
}

TEST_F(WalkTest, AreaLightShapesAreLeftToTheirLights) {
  BaseObject* shape = insert(makeQuad("shape", at(1, 0, 0)));
  BaseObject* deformedShape = insert(makeQuad("deformedShape", at(2, 0, 0)));
  deformedShape->HostSetDeformCache(makeQuad("deformedCopy"));
  for (BaseObject* linked : {shape, deformedShape}) {
    BaseObject* light = insert(BaseObject::Alloc(Olight));
    light->SetEnabled(FALSE);  // the shape stays a light's shape even while the light is off
    BaseContainer* settings = light->GetDataInstance();
    settings->SetLong(LIGHT_TYPE, LIGHT_TYPE_AREA);
    settings->SetLong(LIGHT_AREADETAILS_SHAPE, 6);
    settings->SetLink(LIGHT_AREADETAILS_OBJECT, linked);
  }
  insert(makeQuad("ordinary", at(3, 0, 0)));

  EXPECT_THAT(exportModels(), ElementsAre(Placed{"deformedCopy", 2, 0, 0, false}, Placed{"ordinary", 3, 0, 0, false}));
}

}  // namespace
