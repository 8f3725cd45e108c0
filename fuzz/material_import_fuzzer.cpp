// Feeds arbitrary bytes to the plug-in's material import as the file chosen in its dialog: a packed archive
// (".pzvm") when they start as a ZIP file does, else a material file (".zvm"). Each input runs the command on a
// fresh host with the custom material and the ZSL shaders registered; the host is reset afterwards (freeing the
// materials the import made) and whatever an archive unpacked is removed. Whatever escapes the command, a
// crash or a leak is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/GeResource.h"
#include "platform/host/HostState.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/command/ImportZvmCommand.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/ZslBlendShader.h"
#include "source/shader/ZslGradientShader.h"
#include "source/shader/ZslNoiseShader.h"
#include "source/shader/ZslNormalShader.h"
#include "source/shader/ZslShader.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/system/PlatformUtils.h"
#include "utils/files/PrivateFolder.h"

namespace {

// The chosen files and the plug-in's user data folder (where archives are unpacked) live here for the run.
const PrivateFolder& folder() {
  static const PrivateFolder folder(PlatformUtils::getTempDirPath(), "material_import_fuzz_",
                                    "Failed to create the fuzzer's folder.");
  return folder;
}

void startOnce() {
  static const bool started = [] {
    ::setenv("XDG_DATA_HOME", (folder().path() + "/data").c_str(), 1);
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    resource.Init();
    return true;
  }();
  (void)started;
}

void registerPlugins() {
  registerZslShader();
  registerCustomZorvanMaterial();
  registerZslNoiseShader();
  registerZslBlendShader();
  registerZslGradientShader();
  registerZslNormalShader();
  registerImportZvmCommand();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startOnce();
  const bool archive = size >= 2 && data[0] == 'P' && data[1] == 'K';
  const std::string file = folder().path() + (archive ? "/input.pzvm" : "/input.zvm");
  FileIO::writeEntireFile(file, data, size);
  {
    HostHarness host;
    registerPlugins();
    host.answerPath(file);
    host.runCommand(ID_IMPORT_ZVM_COMMAND);
  }
  HostState::get().reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder().path() + "/data", ignored);
  std::filesystem::remove(file, ignored);
  return 0;
}
