// The module's three entries, called by the host's entry glue: start, messages and end.
#include "c4d.h"
#include "sdk/render/HardwareInfo.h"
#include "source/EntryGuard.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/Menus.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/PluginRegistration.h"
#include "source/PluginVersion.h"
#include "source/RendererLaunch.h"
#include "source/command/QuickRenderFolder.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileUtils.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/system/PlatformUtils.h"

#include <exception>
#include <string>

namespace {

const CHAR* const kBannerSeparator =
    ".__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__."
    "--._.-._.-.__.--._.-.__.--.";

// The user's application data folder for the renderer library; empty, with one console line, when the
// user's application data folder cannot be found (the library then runs without one).
std::string applicationDataDirectory() {
  try {
    return PlatformUtils::getUserAppSupportDir() + "/" + "Zorvan Renderer";
  } catch (const PlatformUtils::PlatformUtilsExcep& e) {
    GePrint(toHostString(e.what()));
    return std::string();
  }
}

void createRendererContext(const Filename& sdkDirectory) {
  // The assignment releases a context left from an earlier start.
  gZorvanContext = new Zorvan::ZorvanContext();
  Zorvan::String errorText;
  int code = gZorvanContext->initialise(Zorvan::String(toStdString(sdkDirectory)),
                                        Zorvan::String(applicationDataDirectory()), errorText);
  if (code != Zorvan::ZorvanContext::INIT_OK) {
    GePrint(String("Failed initialising Zorvan sdk (error code:") + LongToString(code) + String("):"));
    GePrint(toHostString(errorText.toStdString()));
  }

  if (gZorvanContext->isValid()) {
    // The query's objects go before the context could: they belong to the loaded library.
    Zorvan::HardwareInfo hardware(gZorvanContext);
    LibraryReference<GpuDeviceList> devices = hardware.queryGpuDevices();
    if (devices) gGpuDevices = devices->devices;
  }

  gIsRtEdition = GeFExist(sdkDirectory + Filename("zorvan_sdk.so")) ? 0 : 1;
  if (gZorvanContext->isValid())
    GePrint(gIsRtEdition.load() ? "Successfully initialised Zorvan RT." : "Successfully initialised Zorvan Renderer.");
}

void registerPreviewScenes(const Filename& folder) {
  std::vector<std::string> entries;
  try {
    entries = FileUtils::getFilesInDir(toStdString(folder));
  } catch (const FileUtils::FileUtilsExcep& e) {
    GePrint(toHostString(e.what()));
    return;
  }
  for (const std::string& name : entries) {
    if (name == "." || name == "..") continue;
    Filename scene = folder + Filename(toHostString(name));
    if (!AddUserPreviewScene(scene, ID_CUSTOM_ZORVAN_MATERIAL, nullptr))
      GePrint(String("Failed loading preview scene: ") + toHostString(name));
  }
}

void printBanner() {
  GePrint(String("\n") + kBannerSeparator);
  GePrint(toHostString("._.-. " + PLUGIN_TITLE));
  GePrint("._.-. Plug-in by Haldrun Technologies");
  GePrint("._.-. Documentation: http://docs.zorvan.example/cinema4d");
  GePrint(String(kBannerSeparator) + "\n");
}

}  // namespace

Bool PluginStart() {
  try {
    Filename pluginFolder = GeGetPluginPath();
    createRendererContext(pluginFolder + Filename("zorvan"));
    if (!registerPluginClasses()) return FALSE;
    registerPreviewScenes(pluginFolder + Filename("res") + Filename("materialpreview"));
    printBanner();
    return TRUE;
  } catch (...) {
    reportEscapedFailure("start", nullptr, std::current_exception());
    return FALSE;
  }
}

void PluginEnd() {
  try {
    // No render and no command runs any more, so the state is reset without its mutex.
    gActiveRender.reset();
    gZorvanContext.reset();
    reapEndedApplications();
    releaseQuickRenderFolder();
    // The memory the exports kept for the next ones goes back to the system: no export comes after the end.
    LargeArrayMemory::releaseKept();
  } catch (...) {
    reportEscapedFailure("end", nullptr, std::current_exception());
  }
}

Bool PluginMessage(LONG id, void* /*data*/) {
  try {
    switch (id) {
      case PLUGINMSG_INIT_RESOURCE:
        return gPluginResource.Init();
      case PLUGINMSG_BUILD_MENU:
        insertMenus();
        return TRUE;
      case 0:
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    reportEscapedFailure("message", nullptr, std::current_exception());
    return FALSE;
  }
}
