// The top-level elements of a scene-data document and their readers, in the order the names are tried. A reader
// joins by putting its function (or a lambda adapting its arguments) beside its name; a name whose reader is null
// is refused like a name that is not listed.
#include <cstring>

#include "sdk/parser/BackgroundReaders.h"
#include "sdk/parser/CameraReader.h"
#include "sdk/parser/MaterialReaders.h"
#include "sdk/parser/MediumReaders.h"
#include "sdk/parser/MeshReader.h"
#include "sdk/parser/ModelReaders.h"
#include "sdk/parser/RenderSettingsReaders.h"
#include "sdk/parser/SceneInfoReaders.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/ToneMappingReaders.h"

namespace Zorvan::SceneParser {

namespace {

// Ties an element name to the function that reads it. Both members are plain constants, which lets
// the whole table be constexpr.
struct NamedReader {
  const char* name;
  ElementReader reader;
};

// Readers that already take context, element and directories are entered directly, and the others
// are wrapped in a lambda that drops or narrows arguments. The lambdas capture nothing, because
// only then do they convert to a plain function pointer. Their written return type keeps the
// signature at Reference<SceneNode> even where a reader returns a more specific reference.
constexpr NamedReader elementReaders[] = {
    {"renderer_settings",
     [](SceneParserContext&, const TiXmlElement& e, const ParseDirectories&) -> Reference<SceneNode> {
       return parseRendererSettings(e);
     }},
    {"camera", parseCamera},
    {"material", parseMaterial},
    {"medium", parseMediumNode},
    {"sphere",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories& d) -> Reference<SceneNode> {
       // This reader takes only the base directory, so the rest of the directories argument stops
       // here; the mesh, surface, scatter and model entries do the same.
       return parseSphere(c, e, d.baseDirectory);
     }},
    {"mesh",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories& d) -> Reference<SceneNode> {
       return parseMesh(c, e, d.baseDirectory);
     }},
    {"parametric_surface",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories& d) -> Reference<SceneNode> {
       return parseParametricSurface(c, e, d.baseDirectory);
     }},
    {"scatter",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories& d) -> Reference<SceneNode> {
       return parseScatter(c, e, d.baseDirectory);
     }},
    {"model",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories& d) -> Reference<SceneNode> {
       return parseModel(c, e, d.baseDirectory);
     }},
    {"model2",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories& d) -> Reference<SceneNode> {
       return parseModel2(c, e, d.baseDirectory);
     }},
    {"skylight",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories&) -> Reference<SceneNode> {
       return parseSkylight(c, e);
     }},
    {"tonemapping", parseToneMapping},
    {"background_settings", parseBackgroundSettings},
    {"background",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories&) -> Reference<SceneNode> {
       return parseBackground(c, e);
     }},
    {"env_map", parseEnvMap},
    {"metadata",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories&) -> Reference<SceneNode> {
       return parseMetaData(c, e);
     }},
    {"section_plane",
     [](SceneParserContext& c, const TiXmlElement& e, const ParseDirectories&) -> Reference<SceneNode> {
       return parseSectionPlane(c, e);
     }},
};

}  // namespace

// The whole name has to match, so "model2" fails on the "model" entry and is found at the next
// one. The first match wins, which means a second entry under the same name would not be reached.
// The name must not be null, since strcmp reads it, and the caller has to test the result before
// calling it.
ElementReader findElementReader(const char* name) {
  for (const NamedReader& entry : elementReaders)
    if (std::strcmp(entry.name, name) == 0) return entry.reader;
  return nullptr;
}

}  // namespace Zorvan::SceneParser
