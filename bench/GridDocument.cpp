/*
 * Builds a document with one material, one waved grid that carries it through a texture tag, and a
 * number of instances that all link to that grid. The geometry is thus in the document once,
 * however many instances are asked for. Objects are inserted in a chain, each after the one before
 * it, starting from the grid.
 */
#include "GridDocument.h"

#include <cmath>

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tools/hostsim/DocumentBuilding.h"
#include "tools/hostsim/SceneSetup.h"

namespace {

// A gently waved grid 1000 units wide with a Phong tag.
PolygonObject* makeWavedGrid(int32_t side) {
  // For u and v from 0 to 1 the grid spans -500 to 500 in x and z, with waves of at most 20 units
  // in y.
  PolygonObject* grid = makeGrid(side, [](Real u, Real v) {
    const float size = 1000.0f;
    return Vector(size * (u - 0.5f), 20.0f * std::sin(u * 31.0f) * std::cos(v * 17.0f), size * (v - 0.5f));
  });
  grid->MakeTag(Tphong);
  return grid;
}

}  // namespace

BaseDocument* makeGridDocument(int32_t side, int32_t instances) {
  BaseDocument* document = BaseDocument::Alloc();
  addRenderSettings(document, 640, 480, nullptr, ZORVAN_RS_SCENE_UNIT_CM);

  BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  material->SetName("Grid material");
  material->GetDataInstance()->SetLong(ZMAT_TYPE, ZMAT_TYPE_PHONG);
  setChannelSwitchesForMaterialType(nullptr, material->GetDataInstance());
  document->InsertMaterial(material);

  PolygonObject* grid = makeWavedGrid(side);
  TextureTag* texture = TextureTag::Alloc();
  texture->SetMaterial(material);
  appendTag(grid, texture);
  document->InsertObject(grid, nullptr, nullptr);

  // Instances in rows behind the grid, each at a place of its own.
  BaseObject* last = grid;
  for (int32_t k = 0; k < instances; ++k) {
    BaseObject* instance = BaseObject::Alloc(Oinstance);
    instance->GetDataInstance()->SetLink(INSTANCE_LINK, grid);
    instance->GetDataInstance()->SetBool(INSTANCE_RENDER_INSTANCE, TRUE);
    // A hundred instances to a row, 1100 units apart, which leaves 100 between grids 1000 wide.
    // The + 1 keeps the first column clear of the grid itself: k = 0 lands at x 1100, z 0, and k =
    // 250 at x 56100, z 2200.
    instance->SetMl(at(1100.0f * float(k % 100 + 1), 0.0f, 1100.0f * float(k / 100)));
    document->InsertObject(instance, nullptr, last);
    last = instance;
  }
  return document;
}
