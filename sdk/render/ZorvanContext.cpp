#include "sdk/render/ZorvanContext.h"

#include <dlfcn.h>

#include "utils/files/FileUtils.h"

namespace Zorvan {

namespace {

const char* loaderErrorText() {
  const char* text = dlerror();
  return text ? text : "";
}

// Looks one entry point up; on failure errorText names it and carries the loader's own reason.
template <class Function>
bool resolveEntryPoint(void* handle, const char* name, Function& entryPoint, String& errorText) {
  dlerror();
  void* address = dlsym(handle, name);
  if (!address) {
    errorText =
        String("unable to get address of procedure '") + String(name) + String("': ") + String(loaderErrorText());
    return false;
  }
  entryPoint = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

ZorvanContext::~ZorvanContext() {
  if (globalLibraryShutdown_) globalLibraryShutdown_();
  if (libraryHandle_) dlclose(libraryHandle_);
}

int ZorvanContext::initialise(const String& sdkDirectory, const String& applicationDataDirectory, String& errorText) {
  errorText = String();
  sdkDirectory_ = sdkDirectory;
  applicationDataDirectory_ = applicationDataDirectory;

  // Only the first file that exists is tried: a full edition that fails to open is reported as such rather
  // than silently replaced by the RT edition.
  const std::string directory = sdkDirectory_.toStdString();
  std::string libraryPath;
  for (const char* fileName : {"/zorvan_sdk.so", "/zorvan_rt_sdk.so"}) {
    if (FileUtils::fileExists(directory + fileName)) {
      libraryPath = directory + fileName;
      break;
    }
  }
  if (libraryPath.empty()) {
    errorText = String("Failed to load shared library from '") + sdkDirectory_ + String("'");
    return INIT_LIBRARY_NOT_FOUND;
  }

  dlerror();
  libraryHandle_ = dlopen(libraryPath.c_str(), RTLD_LAZY);
  if (!libraryHandle_) {
    errorText = String(loaderErrorText());
    return INIT_LIBRARY_OPEN_FAILED;
  }

  // In this order, stopping at the first one missing; the library stays open until the context goes.
  if (!resolveEntryPoint(libraryHandle_, "zorvanCreateInstance", createInstance_, errorText) ||
      !resolveEntryPoint(libraryHandle_, "zorvanGlobalLibraryInit", globalLibraryInit_, errorText) ||
      !resolveEntryPoint(libraryHandle_, "zorvanGlobalLibraryShutdown", globalLibraryShutdown_, errorText))
    return INIT_ENTRY_POINT_MISSING;

  globalLibraryInit_(&sdkDirectory_);
  return INIT_OK;
}

bool ZorvanContext::isValid() const { return createInstance_ && globalLibraryInit_ && globalLibraryShutdown_; }

int ZorvanContext::createInstance(const String& interfaceName, LibraryReference<LibraryObject>& object) const {
  object.reset();
  if (!createInstance_) return INIT_ENTRY_POINT_MISSING;
  LibraryObject* created = nullptr;
  const int result = createInstance_(&interfaceName, &created);
  object = LibraryReference<LibraryObject>::wrap(created);
  return result;
}

}  // namespace Zorvan
