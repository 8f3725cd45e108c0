#include "source/RendererLocation.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/XmlDocumentFiles.h"
#include "source/XmlElements.h"
#include "utils/files/FileUtils.h"
#include "utils/system/PlatformUtils.h"

namespace {

const CHAR* const kSettingsFolderName = "Zorvan for Cinema 4D";
const CHAR* const kSettingsFileName = "tarvilSettings.cfg";
const CHAR* const kRendererAppName = "Zorvan.app";
constexpr LONG kAnyFileType = 0;

// Registry values; there is no registry on this platform.
String readRegistryValue(const CHAR* /*key*/, const CHAR* /*value*/) { return String(); }

// Only the folder part of out is the answer: a file part the caller put there stays, unless a file is given.
void setFolderPart(Filename& out, const Filename& folder, const CHAR* file) {
  if (file)
    out = folder + Filename(file);
  else
    out.SetDirectory(folder);
}

}  // namespace

Filename getSettingsDirectory() {
  // The file system's paths are UTF-8, so the folder is read as such: non-ASCII user folders stay reachable.
  std::string path = PlatformUtils::getUserAppSupportDir() + "/" + kSettingsFolderName;
  Filename folder(toHostString(path));
  if (!GeFExist(folder, TRUE)) {
    // The user's data folder itself may not exist yet on a fresh account; a failure shows later as a
    // settings file that cannot be read or written.
    try {
      FileUtils::createDirsForPath(path + "/" + kSettingsFileName);
    } catch (const FileUtils::FileUtilsExcep&) {
    }
    GeFCreateDir(folder);
  }
  return folder;
}

Filename getSettingsFilePath() { return getSettingsDirectory() + Filename(kSettingsFileName); }

bool hasRendererApp(const Filename& folder) {
  return folder.Content() && GeFExist(folder + Filename(kRendererAppName), TRUE);
}

Filename readInstallDirectory() {
  String renderer = readRegistryValue("Software\\Haldrun Technologies\\Zorvan Renderer", "InstallDirectory");
  String rt = readRegistryValue("Software\\Haldrun Technologies\\Zorvan RT", "InstallDirectory");
  if (gIsRtEdition.load() && rt.Content()) return Filename(rt);
  if (renderer.Content()) return Filename(renderer);
  return Filename(rt);
}

bool findRendererDirectory(Filename& out, bool wantApp, bool wantConsole) {
  Filename folder = readInstallDirectory();
  if (folder.Content() && hasRendererApp(folder)) {
    setFolderPart(out, folder, wantApp ? (wantConsole ? "zorvan_console.exe" : "zorvan.exe") : nullptr);
    return true;
  }

  Filename settingsFile;
  try {
    settingsFile = getSettingsFilePath();
  } catch (const PlatformUtils::PlatformUtilsExcep&) {
    return false;  // no application data folder, so nothing can have been stored
  }
  TiXmlDocument document;
  if (!loadXmlDocument(document, toStdString(settingsFile))) return false;
  const TiXmlElement* settings = document.FirstChildElement("global_settings");
  const TiXmlElement* path = settings ? settings->FirstChildElement("PATH") : nullptr;
  const char* text = path ? path->GetText() : nullptr;
  if (!text) return false;

  folder = Filename(toHostStringFromUtf8Or8Bit(text));
  if (!hasRendererApp(folder)) return false;
  setFolderPart(out, folder, wantApp ? kRendererAppName : nullptr);
  return true;
}

std::string saveRendererDirectory(const String& folder) {
  // The renderer would be asked for again on every run, without a word, if the choice were lost quietly.
  auto unkept = [](const std::string& why) {
    GePrint(toHostString("The renderer folder could not be kept in the plug-in's settings: " + why + "."));
    return why;
  };
  std::string path;
  try {
    path = toStdString(getSettingsFilePath());
  } catch (const PlatformUtils::PlatformUtilsExcep& e) {
    return unkept(e.what());  // nowhere to keep it
  }
  // The settings folder is made when it is looked up, without a word when it cannot be; here is why not.
  try {
    FileUtils::createDirsForPath(path);
  } catch (const FileUtils::FileUtilsExcep& e) {
    return unkept(e.what());
  }
  TiXmlDocument document;
  loadXmlDocument(document, path);
  if (TiXmlElement* old = document.FirstChildElement("global_settings")) document.RemoveChild(old);

  auto* settings = new TiXmlElement("global_settings");
  document.LinkEndChild(settings);
  addXmlTextElement("PATH", toStdString(folder), settings);
  // A failed save leaves the previous file in place; the next lookup asks again.
  std::string whyNot;
  if (!saveXmlDocument(document, path, &whyNot)) return unkept("'" + path + "': " + whyNot);
  return std::string();
}

bool askRendererDirectory() {
  for (;;) {
    Filename folder;
    const String title("Please choose the Zorvan directory.");
    if (!folder.FileSelect(kAnyFileType, GE_DIRECTORY, &title)) return false;
    if (!hasRendererApp(folder)) continue;
    saveRendererDirectory(folder.GetString());
    return true;
  }
}
