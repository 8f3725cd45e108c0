// The custom material's messages: the material preview, marking and relinking the materials it uses, and
// updating the materials that use it.
#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/LinkedMaterials.h"

namespace {

// The answers the preview gives the host's preview library.
constexpr LONG kPreviewInfo[4] = {1, 1, 0, 4};

// Asks the host to redraw every custom material of the document that uses mat.
void updateMaterialsUsing(BaseMaterial* mat) {
  BaseDocument* doc = mat->GetDocument();
  if (!doc) return;
  for (BaseMaterial* other = doc->GetFirstMaterial(); other; other = other->GetNext()) {
    if (other->GetType() != ID_CUSTOM_ZORVAN_MATERIAL || !usesMaterial(other, mat, doc)) continue;
    other->Update(TRUE, TRUE);
    other->Message(MSG_UPDATE);
  }
}

// Without data, marks the materials this one uses; with an (old, new) pair, relinks its links to old to new.
void markMaterials(BaseMaterial* mat, const MarkMaterials* replacement) {
  const BaseDocument* doc = mat->GetDocument();
  if (!doc) return;
  BaseContainer* data = mat->GetDataInstance();
  if (replacement) {
    for (LONG id : kMaterialLinkIds)
      if (replacement->oldMaterial && data->GetMaterialLink(id, doc) == replacement->oldMaterial)
        data->SetLink(id, replacement->newMaterial);
    return;
  }
  for (LONG id : followedMaterialLinks(data))
    if (BaseMaterial* linked = data->GetMaterialLink(id, doc)) linked->SetBit(BIT_MATERIAL_MARKED);
}

}  // namespace

Bool CustomZorvanMaterial::Message(GeListNode* node, LONG type, void* data) {
  auto* mat = static_cast<BaseMaterial*>(node);
  switch (type) {
    case HOST_MSG_20:
      if (mat) setChannelSwitchesForMaterialType(this, mat->GetDataInstance());
      break;
    case HOST_MSG_31:
      if (mat) updateMaterialsUsing(mat);
      break;
    case MSG_MATPREVIEW_PREPARE:
      return mat ? preparePreviewScene(mat, static_cast<MatPreviewPrepareScene*>(data)) : FALSE;
    case MSG_MATPREVIEW_GET_INFO:
      if (auto* info = static_cast<MatPreviewGetInfo*>(data))
        for (int i = 0; i < 4; ++i) info->answers[i] = kPreviewInfo[i];
      return TRUE;
    case MSG_MATPREVIEW_GENERATE_IMAGE:
      return mat ? generatePreviewImage(mat, static_cast<MatPreviewGenerateImage*>(data)) : FALSE;
    case MSG_MATPREVIEW_MODIFY_SCENE:
      return modifyPreviewScene(static_cast<MatPreviewModifyScene*>(data));
    case MSG_MARK_MATERIALS:
      if (mat) markMaterials(mat, static_cast<const MarkMaterials*>(data));
      return TRUE;
    default:
      break;
  }
  return MaterialData::Message(node, type, data);
}
