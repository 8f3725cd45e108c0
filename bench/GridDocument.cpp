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
#include "tools/hostsim/SceneSetup.h"

namespace {

void appendTag(BaseObject* object, BaseTag* tag) {
  BaseTag* last = object->GetFirstTag();
  while (last && last->GetNext()) last = last->GetNext();
  object->InsertTag(tag, last);
}

PolygonObject* makeGrid(int32_t side) {
  const int32_t row = side + 1;
  PolygonObject* grid = PolygonObject::Alloc(row * row, side * side);
  grid->SetName("Grid");
  Vector* points = grid->GetPoints();
  const float size = 1000.0f;
  for (int32_t j = 0; j < row; ++j)
    for (int32_t i = 0; i < row; ++i) {
      const float u = float(i) / float(side);
      const float v = float(j) / float(side);
      points[j * row + i] =
          Vector(size * (u - 0.5f), 20.0f * std::sin(u * 31.0f) * std::cos(v * 17.0f), size * (v - 0.5f));
    }
  PolygonIndices* polygons = grid->GetPolygons();
  UVWTag* uvw = UVWTag::Alloc(side * side);
  auto* uvs = static_cast<PolygonUVW*>(uvw->GetWriteAddress());
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const int32_t a = j * row + i;
      polygons[j * side + i] = {a, a + row, a + row + 1, a + 1};
      const float u0 = float(i) / float(side), u1 = float(i + 1) / float(side);
      const float v0 = float(j) / float(side), v1 = float(j + 1) / float(side);
      uvs[j * side + i] = {Vector(u0, v0, 0.0f), Vector(u0, v1, 0.0f), Vector(u1, v1, 0.0f), Vector(u1, v0, 0.0f)};
    }
  appendTag(grid, uvw);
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

  PolygonObject* grid = makeGrid(side);
  TextureTag* texture = TextureTag::Alloc();
  texture->SetMaterial(material);
  appendTag(grid, texture);
  document->InsertObject(grid, nullptr, nullptr);

  // Instances in rows behind the grid, each at a place of its own.
  BaseObject* last = grid;
  for (int32_t k = 0; k < instances; ++k) {
    BaseObject* instance = BaseObject::Alloc(Oinstance);
    instance->GetDataInstance()->SetLink(HOST_INSTANCE_LINK, grid);
    instance->GetDataInstance()->SetBool(HOST_INSTANCE_RENDER_INSTANCE, TRUE);
    instance->SetMl(
        Matrix(Vector(1100.0f * float(k % 100 + 1), 0.0f, 1100.0f * float(k / 100)), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    document->InsertObject(instance, nullptr, last);
    last = instance;
  }
  return document;
}
