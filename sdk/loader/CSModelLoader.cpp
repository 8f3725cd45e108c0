/*
 * Hands a model file to a registry of PLY, OBJ and Zorvan mesh decoders and rewraps their failures
 * as one exception type. The constructor fills the registry, and both loadModel forms end in its
 * decodeFile.
 */
#include "sdk/loader/CSModelLoader.h"

#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/loader/FormatDecoderObj.h"
#include "sdk/loader/FormatDecoderPLY.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ModelLoadingStreamHandlerExcep.h"
#include "sdk/loader/ZorvanMeshDecoder.h"
#include "utils/files/FileUtils.h"

#include <utility>

CSModelLoader::CSModelLoader() : decoders_(std::make_unique<ModelFormatDecoder>()) {
  decoders_->registerDecoder(std::make_unique<FormatDecoderPLY>());
  decoders_->registerDecoder(std::make_unique<FormatDecoderObj>());
  decoders_->registerDecoder(std::make_unique<ZorvanMeshDecoder>());
}

CSModelLoader::~CSModelLoader() = default;

void CSModelLoader::loadModel(const std::string& path, Zorvan::Mesh& mesh, float scale) {
  // Slashes are converted for opening alone; the messages show the path as the caller wrote it.
  loadModel(path, OpenedFile(FileUtils::toPlatformSlashes(path)), mesh, scale);
}

void CSModelLoader::loadModel(const std::string& path, OpenedFile file, Zorvan::Mesh& mesh, float scale) {
  try {
    decoders_->decodeFile(std::move(file), mesh, scale);
  } catch (const ModelFormatDecoderExcep& e) {
    // The two decoder exception types are caught separately to get the same prefix; other types
    // pass through.
    throw CSModelLoaderExcep("Error loading model '" + path + "': " + e.what());
  } catch (const ModelLoadingStreamHandlerExcep& e) {
    throw CSModelLoaderExcep("Error loading model '" + path + "': " + e.what());
  }
}
