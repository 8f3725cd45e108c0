/*
 * Decides from a material's type and alpha switch which of its links count, and searches along
 * those links to tell whether one material reaches another.
 */
#include "source/shader/LinkedMaterials.h"

#include <unordered_set>

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterialIds.h"

// The header spells the ids out as numbers; this stops the build if they drift from the named ids
// or change order.
static_assert(kMaterialLinkIds[0] == ZMAT_BLEND_MATERIAL_A && kMaterialLinkIds[1] == ZMAT_BLEND_MATERIAL_B &&
              kMaterialLinkIds[2] == ZMAT_COATING_SUBSTRATE && kMaterialLinkIds[3] == ZMAT_DST_FRONT_MATERIAL &&
              kMaterialLinkIds[4] == ZMAT_DST_BACK_MATERIAL && kMaterialLinkIds[5] == ZMAT_MEDIUM_MATERIAL);

std::vector<LONG> followedMaterialLinks(const BaseContainer* data) {
  if (!data) return {};
  const LONG type = data->GetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
  std::vector<LONG> links;
  switch (type) {
    case ZMAT_TYPE_DIFFUSE_TRANSMITTER:
    case ZMAT_TYPE_SPECULAR:
    case ZMAT_TYPE_GLOSSY_TRANSPARENT:
      links.push_back(ZMAT_MEDIUM_MATERIAL);
      break;
    case ZMAT_TYPE_BLEND:
      // Returns at once, so the alpha switch below cannot add material A a second time.
      return {ZMAT_BLEND_MATERIAL_A, ZMAT_BLEND_MATERIAL_B};
    case ZMAT_TYPE_COATING:
      links.push_back(ZMAT_COATING_SUBSTRATE);
      break;
    case ZMAT_TYPE_DOUBLE_SIDED_THIN:
      links.push_back(ZMAT_DST_FRONT_MATERIAL);
      links.push_back(ZMAT_DST_BACK_MATERIAL);
      break;
    default:
      break;
  }
  if (data->GetBool(ZMAT_BLEND_ENABLE, FALSE)) links.push_back(ZMAT_BLEND_MATERIAL_A);
  return links;
}

bool usesMaterial(BaseMaterial* from, const BaseMaterial* target, const BaseDocument* doc) {
  std::unordered_set<const BaseMaterial*> visited;
  std::vector<BaseMaterial*> pending{from};
  while (!pending.empty()) {
    BaseMaterial* mat = pending.back();
    pending.pop_back();
    // Skipping visited materials ends cycles: with A linking B and B linking A, the second visit
    // to A is dropped.
    if (!visited.insert(mat).second) continue;
    const BaseContainer* data = mat->GetDataInstance();
    for (LONG id : followedMaterialLinks(data)) {
      BaseMaterial* linked = data->GetMaterialLink(id, doc);
      if (!linked) continue;
      if (linked == target) return true;
      // Only custom materials are searched further, since the link ids have meaning only in their
      // containers.
      if (linked->GetType() == ID_CUSTOM_ZORVAN_MATERIAL) pending.push_back(linked);
    }
  }
  return false;
}
