// The top-level elements of a scene-data document and their readers, in the order the names are tried. A reader
// joins by putting its function (or a lambda adapting its arguments) beside its name; a name whose reader is null
// is refused like a name that is not listed.
#include <cstring>

#include "sdk/parser/MaterialReaders.h"
#include "sdk/parser/MediumReaders.h"
#include "sdk/parser/SceneParser.h"

namespace Zorvan::SceneParser {

namespace {

struct NamedReader {
  const char* name;
  ElementReader reader;
};

constexpr NamedReader elementReaders[] = {
    {"renderer_settings", nullptr},
    {"camera", nullptr},
    {"material", parseMaterial},
    {"medium", parseMediumNode},
    {"sphere", nullptr},
    {"mesh", nullptr},
    {"parametric_surface", nullptr},
    {"scatter", nullptr},
    {"model", nullptr},
    {"model2", nullptr},
    {"skylight", nullptr},
    {"tonemapping", nullptr},
    {"background_settings", nullptr},
    {"background", nullptr},
    {"env_map", nullptr},
    {"metadata", nullptr},
    {"section_plane", nullptr},
};

}  // namespace

ElementReader findElementReader(const char* name) {
  for (const NamedReader& entry : elementReaders)
    if (std::strcmp(entry.name, name) == 0) return entry.reader;
  return nullptr;
}

}  // namespace Zorvan::SceneParser
