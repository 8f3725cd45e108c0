#include "sdk/loader/ModelFormatDecoder.h"

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "utils/StringUtils.h"

ModelFormatDecoder::ModelFormatDecoder() = default;

ModelFormatDecoder::~ModelFormatDecoder() { clear(); }

void ModelFormatDecoder::registerDecoder(std::unique_ptr<ModelDecoder> decoder) {
  const std::string key = StringUtils::toUpperCase(decoder->getExtension());
  decoders_.insert(key, std::move(decoder));
}

void ModelFormatDecoder::decodeFile(const std::string& path, Zorvan::Mesh& mesh, float scale, uint64_t maxBytes) {
  if (path.size() <= 3) throw ModelFormatDecoderExcep("filename too short: '" + path + "'");

  const std::string extension = StringUtils::getExtension(path);
  ModelDecoder* decoder = nullptr;
  try {
    decoder = decoders_.getValue(StringUtils::toUpperCase(extension)).get();
  } catch (const NameMapExcep&) {
    throw ModelFormatDecoderExcep("unsupported model format: " + extension);
  }
  decoder->decode(path, mesh, scale, maxBytes);
}

void ModelFormatDecoder::clear() {
  for (auto& entry : decoders_) entry.second.reset();
  decoders_.clear();
}
