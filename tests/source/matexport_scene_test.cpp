// Materials in a whole exported document: a custom material and a host standard material, each used by two
// objects, become one material node each, which the objects' models share; the document keeps its own
// materials only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/StandardMaterial.h"
#include "sdk/scene/SceneNodeModel.h"
#include "source/export/SceneExporter.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/matexport_test_support.h"

namespace {

using matexporttest::MaterialExportTest;

// Tests run over the whole document, so the order in which cubes and materials are added decides
// the lists they expect.
class MaterialSceneTest : public MaterialExportTest {
 protected:
  BaseObject* cube(const char* name, BaseMaterial* material) {
    PolygonObject* object = geometrytest::makeCube(name);
    // Walking to the last top-level object puts the new cube behind it, so the document keeps the
    // order of the calls. In an empty document last stays null.
    BaseObject* last = doc()->GetFirstObject();
    while (last && last->GetNext()) last = last->GetNext();
    doc()->InsertObject(object, nullptr, last);
    geometrytest::addTextureTag(object, material);
    return object;
  }
};

TEST_F(MaterialSceneTest, AMaterialUsedByTwoObjectsIsExportedOnce) {
  BaseMaterial* oak = customMaterial("Oak", ZMAT_TYPE_OREN_NAYAR);
  BaseMaterial* brick = material(Mmaterial);
  brick->SetName(String("Brick"));
  SetChannelState(brick, CHANNEL_REFLECTION, TRUE);
  cube("Table", oak);
  cube("Chair", oak);
  cube("Wall", brick);
  cube("Floor", brick);

  ExportContext exportContext(doc(), Filename(toHostString(dir_ / "scene/house.zvs")), nullptr, 0, 320, 240, 0, 0, 0,
                              0);
  SceneExporter exporter;
  exporter.setContext(&exportContext);
  Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
  ASSERT_TRUE(root);

  std::vector<std::string> materialNames;
  // Both uids start as NO_NODE_UID, so a material node that is not found leaves a value that no
  // exported node should match below.
  std::uint32_t oakUid = NO_NODE_UID;
  std::uint32_t brickUid = NO_NODE_UID;
  std::vector<std::uint32_t> modelMaterials;
  for (const Reference<Zorvan::SceneNode>& node : root->getChildren()) {
    if (node->getType() == Zorvan::NODE_TYPE_MATERIAL) {
      const std::string name = node->getName().toStdString();
      materialNames.push_back(name);
      if (name == "Oak") oakUid = node->getUID();
      if (name == "Brick") brickUid = node->getUID();
    } else if (node->getType() == Zorvan::NODE_TYPE_MODEL) {
      // The node type checked just above is what makes this static cast valid.
      const auto* model = static_cast<const Zorvan::SceneNodeModel*>(node.get());
      // The uids are appended model by model in the order of the root's children, without removing
      // duplicates.
      modelMaterials.insert(modelMaterials.end(), model->material_uids.begin(), model->material_uids.end());
    }
  }
  EXPECT_EQ(std::count(materialNames.begin(), materialNames.end(), "Oak"), 1);
  EXPECT_EQ(std::count(materialNames.begin(), materialNames.end(), "Brick"), 1);
  // Table, Chair, Wall and Floor give oak, oak, brick, brick; a second node for either material
  // would show here as a different uid.
  EXPECT_EQ(modelMaterials, (std::vector<std::uint32_t>{oakUid, oakUid, brickUid, brickUid}));

  std::vector<std::string> documentMaterials;
  for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
    documentMaterials.push_back(toStdString(m->GetName()));
  // Brick was made after Oak but stands first in the list. The exact comparison also fails if the
  // export leaves a material of its own behind.
  EXPECT_EQ(documentMaterials, (std::vector<std::string>{"Brick", "Oak"}));
}

}  // namespace
