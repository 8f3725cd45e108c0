/*
 * Gathers what one frame's export needs up front, then serves the parts that are settled only
 * while the scene is built. The constructor reads camera, names and render settings from the
 * document and picks the texture folder, but creates no folder beside the scene. That waits for
 * the first call that asks for the folder, and light-layer indices are likewise handed out on
 * demand.
 */
#include "source/export/ExportContext.h"

#include "c4d.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/ZorvanException.h"
#include "source/HostStringConversion.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/CameraTagIds.h"
#include "source/export/SceneFileNames.h"
#include "source/export/TemporaryTextureFolder.h"
#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"
#include "utils/files/StickyFolders.h"
#include "utils/system/PlatformUtils.h"

namespace {

// Exposure time of a camera without a camera tag (or with a shutter speed that gives none), in seconds.
constexpr Real defaultShutterTime = 0.05f;

}  // namespace

ExportContext::ExportContext(BaseDocument* document, const Filename& sceneFile, BakedImageList* bakedImages, LONG frame,
                             LONG width, LONG height, LONG animation, LONG noVertexMerge, LONG verbose, LONG preview)
    : document(document),
      sceneDirectory(sceneFile.GetDirectory()),
      frame(frame),
      width(width),
      height(height),
      shutterTime(defaultShutterTime),
      unitScale(1.0f),
      animation(animation),
      noVertexMerge(noVertexMerge),
      verbose(verbose),
      preview(preview),
      bakedImages(bakedImages),
      renderSettings(nullptr) {
  // Has to come before the shutter code below, which reads the tag data found here.
  cameraInfo.find(document);

  // "room.scn" gives the base name "room", from which the texture folder's name is made further
  // down.
  Filename file = sceneFile.GetFile();
  file.ClearSuffix();
  baseName = file.GetString();

  if (bakedImages) {
    textureFolderOwner = std::make_shared<TemporaryTextureFolder>(PlatformUtils::getTempDirPath());
    textureDirectory = Filename(toHostString(textureFolderOwner->path()));
  } else {
    textureDirectory = sceneDirectory + Filename(makeTextureFolderName(baseName));
    textureFolderToMake_ = true;
    textureFolderToJudge_ = sceneFile.Content();
  }

  // A shutter speed of 0 or below would give an infinite or negative exposure.
  if (cameraInfo.hasCameraTag) {
    // The speed is the reciprocal of the exposure: 50 gives 0.02 s. A missing value reads as 0 and
    // so keeps the default.
    const Real shutterSpeed = cameraInfo.tagData.GetReal(CAMERATAG_SHUTTER_SPEED, 0.0f);
    if (shutterSpeed > 0.0f) shutterTime = 1.0f / shutterSpeed;
  }

  renderSettings = findRenderSettings(document);
  unitScale = getUnitScale(renderSettings);
}

ExportContext::~ExportContext() = default;

void ExportContext::writeMeshesBesideScene(const std::string& scenePath) {
  // Leaves meshFolder empty, so meshes stay in memory.
  if (!replacementProblem(scenePath).empty()) return;
  meshFolder = Zorvan::SceneNodeMesh::getMeshDirectory(Zorvan::String(FileUtils::getDirectory(scenePath)),
                                                       Zorvan::String(scenePath))
                   .toStdString();
}

const Filename& ExportContext::textureFolder() {
  if (!textureFolderToMake_) return textureDirectory;
  GeFCreateDir(textureDirectory);
  if (textureFolderToJudge_) {
    const std::string refusal = StickyFolders::whyNotWrittenInto(toStdString(textureDirectory), "texture folder");
    if (!refusal.empty()) throw Zorvan::ZorvanException(Zorvan::String(refusal));
  }
  // Cleared only after the folder has passed: a refusal throws before this line, so a later call
  // judges the folder again instead of handing it out.
  textureFolderToMake_ = false;
  return textureDirectory;
}

LONG ExportContext::getOrAssignId(LONG key) {
  auto found = lightLayerIds.find(key);
  if (found != lightLayerIds.end()) return found->second;
  // The size before the insertion is the next free index, as long as no entry is ever taken out of
  // the map.
  const LONG index = LONG(lightLayerIds.size());
  lightLayerIds.emplace(key, index);
  return index;
}
