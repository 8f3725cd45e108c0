// Feeds arbitrary bytes to the whole-scene loader as a scene file in a private folder, with renderer settings that
// set nothing. Every failure must leave as the parser's exception (or, from deep inside the scene graph, its own
// exception); anything else, a crash or a leak is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/WholeSceneLoader.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/system/PlatformUtils.h"
#include "utils/files/PrivateFolder.h"

namespace {

// The scene file and the inifile.xml live here for the whole run; relative includes and paths find nothing else.
const PrivateFolder& folder() {
  static const PrivateFolder folder(PlatformUtils::getTempDirPath(), "whole_scene_fuzz_",
                                    "Failed to create the fuzzer's folder.");
  static const bool settingsWritten =
      (FileIO::writeEntireFile(folder.path() + "/inifile.xml", "<config><renderer_settings/></config>"), true);
  (void)settingsWritten;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = folder().path();
  const std::string scene = dir + "/scene.zvs";
  FileIO::writeEntireFile(scene, data, size);
  Zorvan::SceneParserContext context;
  try {
    Zorvan::SceneParser::loadScene(context, Zorvan::String(scene), {Zorvan::String(dir), Zorvan::String(dir)},
                                   Zorvan::String());
  } catch (const Zorvan::SceneParserExcep&) {
  } catch (const Zorvan::ZorvanException&) {
  }
  return 0;
}
