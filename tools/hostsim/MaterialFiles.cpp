/*
 * Converts a document's materials into nodes under a scene root of their own and writes them as
 * one XML file. writeMaterialFile checks first that the target can be replaced, then converts,
 * finalises the root, builds the whole text in memory and puts it in place. A failure while
 * converting or writing removes the baked images and reaches the caller as an ExportFailure.
 */
#include "tools/hostsim/MaterialFiles.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/WriteOptions.h"
#include "source/HostStringConversion.h"
#include "source/export/DefaultMaterials.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialEntry.h"
#include "source/export/SceneExporter.h"
#include "tools/hostsim/FailureText.h"
#include "tools/hostsim/HostPaths.h"
#include "tools/hostsim/SceneExport.h"
#include "utils/streams/BufferOStream.h"
#include "source/export/ExportLeftovers.h"
#include "utils/files/FileReplacement.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The material file's document: its nodes under a "scenedata" root, referring to each other by uid.
std::string materialDocument(const Zorvan::SceneNodeRoot& root, const std::string& path) {
  Zorvan::WriteOptions options;
  options.scenePath = Zorvan::String(path);
  options.sceneDirectory = Zorvan::String(fs::path(path).parent_path().string());
  options.absolutePaths = true;
  Zorvan::BufferOStream stream;
  stream.writeString(Zorvan::String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scenedata>\n"));
  // Only the root's children are written, one level in: the scenedata tags stand for the root
  // itself.
  for (const Reference<Zorvan::SceneNode>& node : root.getChildren()) node->writeXML(stream, 1, options);
  stream.writeString(Zorvan::String("</scenedata>\n"));
  return stream.buffer().toStdString();
}

ExportFailure unwritten(const std::string& path, const std::string& reason) {
  return ExportFailure("Could not write '" + path + "': " + reason + ".");
}

void replaceFile(const std::string& path, const std::string& content) {
  FileReplacement replacement(path);
  // The first step that fails ends the chain, so commit() is reached only once the whole content
  // was written.
  if (!replacement.isOpen() || !replacement.write(content.data(), content.size()) || !replacement.commit())
    throw unwritten(path, replacement.reason());
}

}  // namespace

std::vector<std::string> writeMaterialFile(BaseDocument* document, const std::string& file) {
  const std::string path = absoluteFromCurrentFolder(file);
  std::vector<std::string> names;
  // Nothing is converted (and no image baked beside it) for a file that would not be written.
  if (const std::string problem = replacementProblem(path); !problem.empty()) throw unwritten(path, problem);
  // "/lib/wood.zvm" gives "/lib/textures.wood"; only the last suffix goes, so "a.b.zvm" gives
  // "textures.a.b".
  const fs::path textures = fs::path(path).parent_path() / ("textures." + fs::path(path).stem().string());
  // A failed write takes away the images it baked.
  const ExportLeftovers leftovers({textures.string()});
  try {
    ExportContext context(document, Filename(toHostString(path)), nullptr, 0, 640, 480, 0, 1, 0, 0);
    SceneExporter exporter;
    exporter.root = new Zorvan::SceneNodeRoot();
    exporter.setContext(&context);
    addDefaultMaterials(exporter);
    // One material that cannot be converted gives up the whole file, before anything is written at
    // path.
    for (BaseMaterial* material = document->GetFirstMaterial(); material; material = material->GetNext())
      if (getOrExportMaterial(material, exporter.root, &context, 0) == NO_NODE_UID)
        throw ExportFailure("Material '" + toStdString(material->GetName()) + "' could not be converted.");
    exporter.root->finalise(Zorvan::String(path));
    replaceFile(path, materialDocument(*exporter.root, path));
    // These are the children materialDocument wrote, in the same order, so the names match the
    // file.
    for (const Reference<Zorvan::SceneNode>& node : exporter.root->getChildren())
      names.push_back(node->getName().toStdString());
  } catch (const ExportFailure&) {
    leftovers.remove();
    throw;
  } catch (...) {
    leftovers.remove();
    // currentFailureText() needs the exception still being handled, so it is called inside this
    // block.
    throw ExportFailure(currentFailureText());
  }
  // Only a folder that received images is kept.
  std::error_code ec;
  // remove() deletes a folder only when it is empty; with ec, a filled or missing one throws
  // nothing.
  fs::remove(textures, ec);
  return names;
}
