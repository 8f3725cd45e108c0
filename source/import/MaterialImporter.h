// Turns the materials read from a material file into custom materials of a host document: one custom material
// per material node, named after it, with every channel, spectrum, texture, shader and medium that the custom
// material can hold. What it cannot hold becomes a warning text; the caller shows them at the end.
#pragma once

#include "c4d.h"
#include "sdk/material/DisplacementParam.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/Texture.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"
#include "sdk/scene/SceneNode.h"
#include "source/import/ImportChannels.h"
#include "utils/hashing/KeyedHash.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class BaseContainer;
class BaseDocument;
class BaseMaterial;

namespace Zorvan {
class BlendMaterial;
class Material;
class CoatingMaterial;
class DiffuseMaterial;
class DiffuseTransmitter;
class DoubleSidedThinMaterial;
class GlossyTransparent;
class OrenNayarMaterial;
class PhongMaterial;
class ShaderInfo;
class SpecularMaterial;
}  // namespace Zorvan

using ParsedNodes = Zorvan::Vector<Reference<Zorvan::SceneNode>>;
using ImportedTextures = Zorvan::Vector<Zorvan::Texture>;

class MaterialImporter {
 public:
  // The materials go into the document; relative texture paths are taken from the folder of materialFile.
  MaterialImporter(BaseDocument* document, const Filename& materialFile, const ParsedNodes& nodes);
  MaterialImporter(const MaterialImporter&) = delete;
  MaterialImporter& operator=(const MaterialImporter&) = delete;

  // Reports the references by uid that name no node of the file, then makes a custom material for every
  // material node in document order (other nodes are skipped) and converts them in the same order.
  void importAll();
  // The first converted material of that name, or null.
  BaseMaterial* findImportedMaterial(const String& name) const;

  const std::vector<String>& warnings() const { return warnings_; }
  // Every custom material made, in the order made.
  const std::vector<BaseMaterial*>& createdMaterials() const { return created_; }

 private:
  // The node a reference names: the bound node, else the node of the file with its uid and of that type.
  // A new custom material in the document, named after the node, known as the node's; null when none could be
  // made, or when a material of that name was made already (the node is then known by that one).
  BaseMaterial* makeMaterial(const Zorvan::SceneNode& node, const Zorvan::Material& sdk);
  // Converts the material's kind (kinds without a custom counterpart keep the initial settings), sets the
  // switches its type fixes and tells it that it changed.
  void finishMaterial(const Zorvan::Material& sdk, BaseMaterial* material);
  Zorvan::SceneNode* resolve(const Zorvan::MaterialNodeReference& reference, int32_t nodeType) const;
  void reportUnresolved(const Zorvan::SceneNode& node);
  void warn(const String& text) { warnings_.push_back(text); }
  // The text with the material's name between its two parts.
  void warn(const char* before, BaseMaterial* material, const char* after);

  // Kind converters: write ZMAT_TYPE and the kind's fields.
  void convertKind(const Zorvan::Material& sdk, BaseContainer* data, BaseMaterial* material);
  void importDiffuse(BaseContainer* data, const Zorvan::DiffuseMaterial& sdk, BaseMaterial* material);
  void importDiffuseTransmitter(BaseContainer* data, const Zorvan::DiffuseTransmitter& sdk, BaseMaterial* material);
  void importOrenNayar(BaseContainer* data, const Zorvan::OrenNayarMaterial& sdk, BaseMaterial* material);
  void importPhong(BaseContainer* data, const Zorvan::PhongMaterial& sdk, BaseMaterial* material);
  void importSpecular(BaseContainer* data, const Zorvan::SpecularMaterial& sdk, BaseMaterial* material);
  void importGlossyTransparent(BaseContainer* data, const Zorvan::GlossyTransparent& sdk, BaseMaterial* material);
  void importCoating(BaseContainer* data, const Zorvan::CoatingMaterial& sdk, BaseMaterial* material);
  void importDoubleSidedThin(BaseContainer* data, const Zorvan::DoubleSidedThinMaterial& sdk, BaseMaterial* material);
  void importBlend(BaseContainer* data, const Zorvan::BlendMaterial& sdk, BaseMaterial* material);
  // Bump, normal map, displacement, light layer, base emission and emission, which every surface kind has.
  template <class Kind>
  void importSurface(BaseContainer* data, const Kind& sdk, BaseMaterial* material);
  void linkSubMaterial(BaseContainer* data, LONG linkId, const Zorvan::MaterialNodeReference& reference);
  void importNkData(BaseContainer* data, const Zorvan::String& nkData);

  // Channel converters, by the parameter's form.
  void importAlbedo(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param,
                    const ImportedTextures& textures, BaseMaterial* material);
  void importAbsorptionLayer(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param,
                             const ImportedTextures& textures, BaseMaterial* material);
  void importBaseEmission(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param);
  void importEmission(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param,
                      const ImportedTextures& textures, BaseMaterial* material);
  void importSpectrumGroup(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param,
                           const ImportedTextures& textures, BaseMaterial* material, LONG base);
  void importScalar(BaseContainer* data, const Reference<Zorvan::WavelengthIndependentParam>& param,
                    const ImportedTextures& textures, BaseMaterial* material, const ImportChannel& channel,
                    LONG constantId, double constantScale = 1.0);
  void importScalarGroup(BaseContainer* data, const Reference<Zorvan::WavelengthIndependentParam>& param,
                         const ImportedTextures& textures, BaseMaterial* material, LONG base,
                         double constantScale = 1.0);
  // Bump, displacement and the blend factor; constantId 0: a constant is reported with the warning text.
  void importDisplacementChannel(BaseContainer* data, const Reference<Zorvan::DisplacementParam>& param,
                                 const ImportedTextures& textures, BaseMaterial* material, const ImportChannel& channel,
                                 LONG constantId, const char* constantWarning);
  void importNormalMap(BaseContainer* data, const Reference<Zorvan::Vec3Param>& param, const ImportedTextures& textures,
                       BaseMaterial* material);
  // A texture, shader or constant spectral channel with a colour constant (albedo, absorption layer).
  void importColourChannel(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param,
                           const ImportedTextures& textures, BaseMaterial* material, const ImportChannel& channel,
                           const ColourTargets& colour, const char* blackbodyWarning, const char* tabulatedWarning,
                           const char* peakWarning);

  // A parameter in its shader form as a ZSL channel shader, in its texture form as the channel's texture.
  template <class Param>
  void importShaderOrTexture(BaseContainer* data, const Param& param, const ImportedTextures& textures,
                             BaseMaterial* material, const ImportChannel& channel);
  // A texture of the material's list (an index outside it is ignored) as a bitmap shader of the channel, with
  // the texture's mapping values.
  void importChannelTexture(BaseContainer* data, const ImportedTextures& textures, int32_t index,
                            BaseMaterial* material, const ImportChannel& channel);
  void importTexture(BaseMaterial* material, BaseContainer* data, LONG link, LONG switchId, const String& path);
  void importShaderChannel(BaseMaterial* material, LONG link, LONG switchId, const Zorvan::ShaderInfo* info,
                           BaseContainer* data);
  void writeSpectrum(BaseContainer* data, const Zorvan::Spectrum& spectrum, const SpectrumTargets& targets);
  void importMedium(BaseContainer* data, const Zorvan::SceneNode* node);

  BaseDocument* document_;
  Filename materialFile_;
  const ParsedNodes& nodes_;
  // The first material made of each name (as UTF-8), among the kinds that are converted.
  std::unordered_map<std::string, BaseMaterial*, Zorvan::KeyedStringHash> importedByName_;
  // The custom material made for each node, so that a node referred to more than once is made once.
  std::map<const Zorvan::SceneNode*, BaseMaterial*> madeFor_;
  std::map<uint32_t, const Zorvan::SceneNode*> byUid_;
  std::vector<BaseMaterial*> created_;
  std::vector<String> warnings_;
};
