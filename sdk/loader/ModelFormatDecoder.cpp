#include "sdk/loader/ModelFormatDecoder.h"

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "utils/system/MemoryRoom.h"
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
  // A file is judged by its size before a byte of it is read: against the format's limit, then against the memory
  // the process may use, which must hold its bytes at least.
  if (file.isOpen()) {
    decoder->refuseSize(file.size());
    if (const std::string why = whyNotInMemory(file.size()); !why.empty())
      throw ModelFormatDecoderExcep("Refused to read it: " + why + ".");
  }
  decoder->decode(std::move(file), mesh, scale);
}

void ModelFormatDecoder::clear() {
  for (auto& entry : decoders_) entry.second.reset();
  decoders_.clear();
}
