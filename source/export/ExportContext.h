// The settings and caches of one exported frame: which document and frame, where the scene and its baked
// textures go, the image size, the camera and render settings found in the document, and the tables the
// converters share while the scene is built. Every caller of the export makes one per frame and destroys it
// (after the exporter) when the export is over.
#pragma once

#include "c4d.h"
#include "sdk/scene/SceneNode.h"
#include "source/export/SceneCameraInfo.h"
#include "utils/refcounting/Reference.h"

#include <cstdint>
#include <map>
#include <string>
#include <memory>
#include <vector>

class BaseDocument;
class BaseMaterial;
class TemporaryTextureFolder;

// Paths of the images baked during an in-host render, which the render deletes when it closes.
using BakedImageList = std::vector<String>;

// A uid that names no node.
constexpr std::uint32_t NO_NODE_UID = 0xFFFFFFFFu;

class ExportContext {
 public:
  // bakedImages is given by the in-host render only; it then receives every baked image's path, and the
  // textures go to a private temporary folder (textureFolderOwner) instead of a folder beside the scene.
  ExportContext(BaseDocument* document, const Filename& sceneFile, BakedImageList* bakedImages, LONG frame, LONG width,
                LONG height, LONG animation, LONG noVertexMerge, LONG verbose, LONG preview);
  ~ExportContext();
  ExportContext(const ExportContext&) = delete;
  ExportContext& operator=(const ExportContext&) = delete;

  // The compact light-layer index of a layer key: its index when the key was used before in this export,
  // else the next free one (0, 1, 2 ... in order of first use).
  LONG getOrAssignId(LONG key);

  // textureDirectory, for an image about to be baked or copied into it. The folder beside the scene is made and
  // judged at the first call only, so that an export that bakes nothing neither makes it nor minds its name: an
  // existing folder is fine unless another user may change what lies in it (ZorvanException with the refusal); a
  // folder that cannot be made shows when images are written into it.
  const Filename& textureFolder();

  // Lets the export write large meshes into the mesh folder of the scene at scenePath as it makes them (meshFolder),
  // for a road that writes that scene right after the export, when the scene can be written there: else nothing is
  // written before the scene's own write reports why.
  void writeMeshesBesideScene(const std::string& scenePath);

  BaseDocument* document;
  // Light-layer keys (user layers 0..9; -2 sun, -1 sky) to light-layer indices.
  std::map<LONG, LONG> lightLayerIds;
  Filename sceneDirectory;
  Filename textureDirectory;
  String baseName;
  LONG frame;
  LONG width;
  LONG height;
  // Exposure time in seconds.
  Real shutterTime;
  // Metres per host length unit.
  Real unitScale;
  LONG animation;
  LONG clayRender = 0;
  LONG noVertexMerge;
  LONG verbose;
  LONG preview;
  LONG gpu = 0;
  Vector clayColour{0.71f, 0.62f, 0.53f};
  std::uint32_t nullMaterialUid = NO_NODE_UID;
  std::uint32_t defaultMaterialUid = NO_NODE_UID;
  std::uint32_t lightMaterialUid = NO_NODE_UID;
  std::uint32_t exitPortalMaterialUid = NO_NODE_UID;
  BakedImageList* bakedImages;
  // The scene's mesh folder, where large meshes are written into their files as they are made
  // (writeMeshesBesideScene, MeshExportInfo::meshFolder). Empty: meshes stay in memory.
  std::string meshFolder;
  // The material node made for each host material in this export.
  std::map<BaseMaterial*, Reference<Zorvan::SceneNode>> materialNodes;
  // The medium node made for each host material in this export (transmissive materials share it through
  // their medium links).
  std::map<BaseMaterial*, Reference<Zorvan::SceneNode>> mediumNodes;
  SceneCameraInfo cameraInfo;
  // The render-settings video post's parameters; null when the document has none.
  BaseContainer* renderSettings;
  // The private folder behind textureDirectory during an in-host render (null otherwise). The render keeps a
  // copy until it closes, since the renderer reads the images after the export; the folder goes with the
  // last copy.
  std::shared_ptr<TemporaryTextureFolder> textureFolderOwner;

 private:
  // Whether textureFolder() is yet to make the folder beside the scene, and to judge it (when the scene has a name).
  bool textureFolderToMake_ = false;
  bool textureFolderToJudge_ = false;
};
