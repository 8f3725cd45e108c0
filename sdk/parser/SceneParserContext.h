// What the element readers of one parse share: the tables that resolve names written earlier in the document
// (meshes, materials and their aliases, media), the light layers by index, the camera's white point and the
// rectangle-light counter. One context serves one document; the caller owns it.
#pragma once

#include <cstdint>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/FileReadBudget.h"
#include "sdk/parser/StringHashMap.h"
#include "sdk/scene/LayerSetting.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "utils/containers/HashMap.h"
#include "utils/hashing/KeyedHash.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneNodeRoot;

class SceneParserContext {
 public:
  SceneParserContext();
  ~SceneParserContext();
  SceneParserContext(const SceneParserContext&) = delete;
  SceneParserContext& operator=(const SceneParserContext&) = delete;

  StringHashMap<Reference<SceneNodeMesh>> meshes;
  StringHashMap<Reference<SceneNodeMaterial>> materials;
  // Searched after materials.
  StringHashMap<Reference<SceneNodeMaterial>> materialAliases;
  StringHashMap<Reference<SceneNodeMedium>> media;
  // By layer index; entries may be null.
  Vector<Reference<LayerSetting>> layerNames;
  struct {
    double x = 0.0;
    double y = 0.0;
  } whitePoint;
  int32_t rectangleLightCount = 0;
  bool loadExternalMeshes = true;
  // The documents a whole-scene load is reading, outermost first, as canonical paths: an include that names one
  // of them again is refused.
  Vector<String> openDocuments;
  // The documents a whole-scene load has read through includes so far.
  uint32_t includedDocuments = 0;
  // The keys of a root's child uid table as the loader last saw it (that root and its child count then). Keyed,
  // unlike the root's own table, so that a file cannot make the check of one uid walk all the others.
  struct RootUIDs {
    const SceneNodeRoot* root = nullptr;
    uint64_t children = 0;
    HashMap<uint32_t, bool, KeyedNumberHash> uids;
  } rootUIDs;
  // The bytes a load has read from its documents and mesh files so far, a file counted each time it is read.
  FileReadBudget fileReads;

  // Counts a read of the file opened in fileReads before it is read; refuses it, saying what the read was for
  // (what: "include", "load mesh file", ...), when it would take the load over its budget.
  void countFileRead(const OpenedFile& file, const char* what);
};

}  // namespace Zorvan
