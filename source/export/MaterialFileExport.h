// Prepares an exporter for writing one material as a material file: the context's scene folder, texture
// folder and base name follow the target file, and the material is converted into the exporter's scene. No
// file is written here.
#pragma once

#include "platform/host/Filename.h"

class BaseDocument;
class BaseMaterial;
class SceneExporter;

// False without document or material (or without a context in the exporter). The texture folder
// "textures.<name>" beside the target is emptied (deleted with its contents and made anew). At the end the
// exporter's area-light shape list is freed and its context, which must have been made with new, is deleted
// and cleared.
bool exportMaterialToZvm(SceneExporter& exporter, BaseDocument* document, BaseMaterial* material, const Filename& file,
                         LONG previewName);
