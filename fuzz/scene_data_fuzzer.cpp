// Feeds arbitrary bytes to the scene-data parser as an in-memory document. Every failure must leave as the
// parser's exception (or, from deep inside the scene graph, its own exception); anything else, a crash or a leak
// is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/scene/ZorvanException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Zorvan::SceneParserContext context;
  Zorvan::Vector<Reference<Zorvan::SceneNode>> nodes;
  // Relative paths in the document stay inside a folder that holds nothing.
  const Zorvan::SceneParser::ParseDirectories directories{Zorvan::String("/nonexistent/fuzz"), Zorvan::String()};
  try {
    Zorvan::SceneParser::loadSceneDataFromText(context, Zorvan::String("fuzz.zvm"),
                                               std::string_view(reinterpret_cast<const char*>(data), size), nodes,
                                               directories);
  } catch (const Zorvan::SceneParserExcep&) {
  } catch (const Zorvan::ZorvanException&) {
  }
  return 0;
}
