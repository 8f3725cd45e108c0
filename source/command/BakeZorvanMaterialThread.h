// The host thread of the material bake: bakes each chosen channel of the cloned custom material on the cloned
// object through the host's texture bake and saves it as a JPEG image beside the chosen output path.
#pragma once

#include "c4d.h"

#include <cstddef>
#include <vector>

class BaseDocument;
class BaseMaterial;
class BaseObject;
class TextureTag;
class UVWTag;

class BakeZorvanMaterialThread : public C4DThread {
 public:
  BakeZorvanMaterialThread(BaseDocument* document, BaseObject* object, BaseMaterial* material, UVWTag* uvwTag,
                           TextureTag* textureTag, const BaseContainer& settings);
  ~BakeZorvanMaterialThread() override;

  Bool TestDBreak() override { return FALSE; }
  void Main() override;
  const CHAR* GetThreadName() override { return "Tarvil Bake Thread"; }

  // Bakes one channel (by its shader link) through the temporary material; false without one.
  bool bakeChannel(LONG shaderId, BaseMaterial* temporaryMaterial);

  // The image saved for the channel of kBakeChannels[channel]; empty until it has been saved.
  const Filename& fileOf(std::size_t channel) const;
  // The names of the channels whose image could not be baked or saved, in bake order.
  const std::vector<const char*>& failedChannels() const { return failedChannels_; }
  BaseMaterial* bakedMaterial() const { return material; }

 private:
  Filename& fileField(std::size_t channel);
  void runBake();

  BaseDocument* document;
  BaseObject* object;
  BaseMaterial* material;
  TextureTag* textureTag;
  UVWTag* uvwTag;
  BaseContainer settings;
  Filename albedoFile;
  Filename bumpFile;
  Filename displacementFile;
  Filename exponentFile;
  Filename sigmaFile;
  Filename alphaFile;
  Filename emissionFile;
  std::vector<const char*> failedChannels_;
};
