/*
 * Moves the opened file into the mesh's own reader and translates ZorvanException alone; unrelated
 * exception types pass through unchanged.
 */
#include "sdk/loader/ZorvanMeshDecoder.h"

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"

#include <utility>

void ZorvanMeshDecoder::decode(OpenedFile file, Zorvan::Mesh& mesh, float /*scale*/) {
  try {
    Zorvan::Mesh::readFromFile(std::move(file), mesh);
  } catch (const Zorvan::ZorvanException& e) {
    throw ModelFormatDecoderExcep(e.message.toStdString());
  }
}
