#include "sdk/loader/ModelFormatDecoder.h"

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "utils/text/StringUtils.h"

#include <utility>

ModelFormatDecoder::ModelFormatDecoder() = default;

ModelFormatDecoder::~ModelFormatDecoder() { clear(); }

void ModelFormatDecoder::registerDecoder(std::unique_ptr<ModelDecoder> decoder) {
  const std::string key = StringUtils::toUpperCase(decoder->getExtension());
  decoders_.insert(key, std::move(decoder));
}

void ModelFormatDecoder::decodeFile(OpenedFile file, Zorvan::Mesh& mesh, float scale) {
  const std::string& path = file.path();
  if (path.size() <= 3) throw ModelFormatDecoderExcep("filename too short: '" + path + "'");

  const std::string extension = StringUtils::getExtension(path);
  ModelDecoder* decoder = nullptr;
  try {
    decoder = decoders_.getValue(StringUtils::toUpperCase(extension)).get();
  } catch (const NameMapExcep&) {
    throw ModelFormatDecoderExcep("unsupported model format: " + extension);
  }
  decoder->decode(std::move(file), mesh, scale);
}

void ModelFormatDecoder::clear() {
  for (auto& entry : decoders_) entry.second.reset();
  decoders_.clear();
}
