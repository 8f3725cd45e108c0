#include "sdk/loader/ZorvanMeshDecoder.h"

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"

void ZorvanMeshDecoder::decode(const std::string& path, Zorvan::Mesh& mesh, float /*scale*/, uint64_t maxBytes) {
  try {
    Zorvan::Mesh::readFromFile(Zorvan::String(path), mesh, maxBytes);
  } catch (const Zorvan::ZorvanException& e) {
    throw ModelFormatDecoderExcep(e.message.toStdString());
  }
}
