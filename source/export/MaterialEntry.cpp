#include "source/export/MaterialEntry.h"

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/MaterialExport.h"
#include "source/shader/StandardMaterialConversion.h"

namespace {

// A custom material that stands in for a host material while it is exported: it lies in the export's document
// (links resolve there) and leaves it, freed, when the export of that material ends or fails. Its medium, if
// any, is forgotten with it, so that no later material that gets the same address finds it.
class TemporaryCustomMaterial {
 public:
  explicit TemporaryCustomMaterial(ExportContext& context)
      : context_(context), material_(BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL)) {
    if (material_) context_.document->InsertMaterial(material_);
  }
  ~TemporaryCustomMaterial() {
    if (!material_) return;
    context_.mediumNodes.erase(material_);
    material_->Remove();
    BaseMaterial::Free(material_);
  }
  TemporaryCustomMaterial(const TemporaryCustomMaterial&) = delete;
  TemporaryCustomMaterial& operator=(const TemporaryCustomMaterial&) = delete;

  CustomZorvanMaterial* data() const {
    return material_ ? static_cast<CustomZorvanMaterial*>(material_->GetNodeData()) : nullptr;
  }

 private:
  ExportContext& context_;
  BaseMaterial* material_;
};

}  // namespace

std::uint32_t getOrExportMaterial(BaseMaterial* material, const Reference<Zorvan::SceneNodeRoot>& root,
                                  ExportContext* context, LONG previewName) {
  if (!context || !material || !root || !context->document) return NO_NODE_UID;
  auto cached = context->materialNodes.find(material);
  if (cached != context->materialNodes.end() && cached->second) return cached->second->getUID();

  const String name = previewName ? String("previewMat") : material->GetName();
  if (material->GetType() == ID_CUSTOM_ZORVAN_MATERIAL) {
    auto* data = static_cast<CustomZorvanMaterial*>(material->GetNodeData());
    return data ? exportCustomMaterial(data, name, root, context, material) : NO_NODE_UID;
  }
  TemporaryCustomMaterial stand(*context);
  CustomZorvanMaterial* data = stand.data();
  if (!data) return NO_NODE_UID;
  convertStandardMaterial(data, material);
  return exportCustomMaterial(data, name, root, context, material);
}

Reference<Zorvan::Material> exportBackgroundMaterial(BaseMaterial* material, ExportContext* context) {
  if (!context || !material || !context->document) return Reference<Zorvan::Material>();
  if (material->GetType() != ID_CUSTOM_ZORVAN_MATERIAL) return Reference<Zorvan::Material>();
  auto* data = static_cast<CustomZorvanMaterial*>(material->GetNodeData());
  if (!data) return Reference<Zorvan::Material>();
  return makeBackgroundMaterial(data, String("background_material"), context);
}
