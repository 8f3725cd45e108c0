/*
 * Points the context at the target's folders, converts the material, then ends the context. An
 * exporter therefore serves one call; another returns false until it is given a new context.
 */
#include "source/export/MaterialFileExport.h"

#include "platform/host/AtomArray.h"
#include "platform/host/Console.h"
#include "platform/host/FileOps.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialEntry.h"
#include "source/export/SceneExporter.h"

bool exportMaterialToZvm(SceneExporter& exporter, BaseDocument* document, BaseMaterial* material, const Filename& file,
                         LONG previewName) {
  if (!document || !material || !exporter.context) return false;
  ExportContext& context = *exporter.context;

  Filename target = file;
  // For a target wood.zvm this leaves the name wood, the folder textures.wood and the base name
  // wood.zvm.
  target.ClearSuffix();
  context.sceneDirectory = target.GetDirectory();
  const String name = target.GetFileString();

  context.textureDirectory = context.sceneDirectory + Filename(String("textures.") + name);
  // Removed first so that textures of an earlier export do not linger.
  if (GeFExist(context.textureDirectory, TRUE))
    GeFKill(context.textureDirectory, HOST_FKILL_DIRECTORY | HOST_FKILL_RECURSIVE);
  if (!GeFExist(context.textureDirectory, TRUE)) GeFCreateDir(context.textureDirectory);
  context.baseName = name + String(".zvm");

  if (context.verbose) {
    GePrint("* Exporting ZVM...");
    StatusSetText("Export Materials");
  }
  getOrExportMaterial(material, exporter.root, exporter.context, previewName);

  AtomArray::Free(exporter.areaLightShapes);
  // Comes last because the conversion uses the context; the local reference is invalid from here
  // on.
  delete exporter.context;
  exporter.context = nullptr;
  return true;
}
