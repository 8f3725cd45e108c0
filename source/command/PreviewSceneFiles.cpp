/*
 * Edits two scene files in the plug-in's preview folder in place: each function loads the file,
 * replaces elements in the parsed tree and saves it under the same path. Elements are removed
 * before new ones are added, so repeated calls do not pile up duplicates. A file that cannot be
 * read completely ends the call with false before anything is written.
 */
#include "source/command/PreviewSceneFiles.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/XmlDocumentFiles.h"
#include "source/XmlElements.h"

#include <cstring>
#include <string>

#include <tinyxml.h>

namespace {

std::string previewScenePath(const CHAR* fileName) {
  return toStdString(GeGetPluginPath() + Filename("preview") + Filename(fileName));
}

// Writing back a document that could not be read completely would replace the scene by what little the
// parser kept, so such a file is left as it is.
bool loadPreviewScene(TiXmlDocument& document, const std::string& path) {
  return loadXmlDocument(document, path) && !document.Error();
}

// Only the first child element of that name goes.
void removeElement(TiXmlElement* parent, const char* name) {
  // RemoveChild also deletes the element, so the pointer must not be used afterwards.
  if (TiXmlElement* old = parent->FirstChildElement(name)) parent->RemoveChild(old);
}

// The new element is appended, so it moves to the end of the parent.
void replaceElement(TiXmlElement* parent, const char* name, const std::string& text) {
  removeElement(parent, name);
  addXmlTextElement(name, text, parent);
}

// Finds the first mesh whose name element holds exactly "preview_sphere". Meshes without a name,
// or with an empty one, are passed over, since the text is tested for null before the comparison.
TiXmlElement* previewSphere(TiXmlElement* scene) {
  for (TiXmlElement* mesh = scene->FirstChildElement("mesh"); mesh; mesh = mesh->NextSiblingElement("mesh")) {
    const TiXmlElement* name = mesh->FirstChildElement("name");
    const char* text = name ? name->GetText() : nullptr;
    if (text && std::strcmp(text, "preview_sphere") == 0) return mesh;
  }
  return nullptr;
}

}  // namespace

// Makes the preview square: a size of 128 is written as both width and height. When the settings
// element is missing, the document is saved without these edits and the result is that of saving.
bool writePreviewSettingsScene(LONG size) {
  const std::string path = previewScenePath("settings.zvs");
  TiXmlDocument document;
  if (!loadPreviewScene(document, path)) return false;
  TiXmlElement* sceneData = document.FirstChildElement("scenedata");
  TiXmlElement* settings = sceneData ? sceneData->FirstChildElement("renderer_settings") : nullptr;
  if (settings) {
    const std::string text = toStdString(LongToString(size));
    replaceElement(settings, "width", text);
    replaceElement(settings, "height", text);
  }
  return saveXmlDocument(document, path);
}

bool writePreviewMeshScene(LONG subdivide, LONG maxSubdivisions, LONG smoothing, Real pixelThreshold,
                           Real curvatureThreshold) {
  const std::string path = previewScenePath("preview.zvs");
  TiXmlDocument document;
  if (!loadPreviewScene(document, path)) return false;
  TiXmlElement* scene = document.FirstChildElement("scene");
  TiXmlElement* mesh = scene ? previewSphere(scene) : nullptr;
  // A scene without the sphere counts as success and the file is not written.
  if (!mesh) return true;

  // The four elements go in either case: with subdivision off the mesh is left without them, and
  // with it on they are added again below with the current values.
  for (const char* name :
       {"max_num_subdivisions", "subdivide_pixel_threshold", "subdivide_curvature_threshold", "subdivision_smoothing"})
    removeElement(mesh, name);
  // Any nonzero value turns subdivision on; with 0 the other four arguments are ignored.
  if (subdivide) {
    addXmlTextElement("max_num_subdivisions", toStdString(LongToString(maxSubdivisions)), mesh);
    addXmlTextElement("subdivide_pixel_threshold", toStdString(RealToString(pixelThreshold)), mesh);
    addXmlTextElement("subdivide_curvature_threshold", toStdString(RealToString(curvatureThreshold)), mesh);
    addXmlBoolElement("subdivision_smoothing", smoothing != 0, mesh);
  }
  return saveXmlDocument(document, path);
}
