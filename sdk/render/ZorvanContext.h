// The process's binding to the renderer's SDK library: loads "zorvan_sdk.so" (or, for the RT edition,
// "zorvan_rt_sdk.so") from the SDK directory, resolves its three entry points, runs the library's global
// initialisation and, when the last reference goes, its global shutdown before unloading it. Every interface
// object of the library is requested through the context by name.
#pragma once

#include <cstdint>
#include <type_traits>

#include "sdk/render/LibraryObject.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/text/ZorvanString.h"

// The library reads the module's strings in place: data pointer, length and capacity, 8 bytes each, no
// terminating zero.
static_assert(std::is_standard_layout_v<Zorvan::String>);
static_assert(sizeof(Zorvan::String) == 24 && alignof(Zorvan::String) == 8);

namespace Zorvan {

class ZorvanContext : public RefCounted {
 public:
  // Results of initialise.
  static constexpr int INIT_OK = 0;
  static constexpr int INIT_ENTRY_POINT_MISSING = 1;
  static constexpr int INIT_LIBRARY_NOT_FOUND = 20;
  static constexpr int INIT_LIBRARY_OPEN_FAILED = 22;

  // The library's entry points, exactly as it exports them (plain C symbols).
  using CreateInstanceFunction = int32_t (*)(const String* interfaceName, LibraryObject** object);
  using GlobalLibraryInitFunction = int32_t (*)(const String* sdkDirectory);
  using GlobalLibraryShutdownFunction = int32_t (*)();

  ZorvanContext() = default;
  ZorvanContext(const ZorvanContext&) = delete;
  ZorvanContext& operator=(const ZorvanContext&) = delete;
  ~ZorvanContext() override;

  // Loads the library; meant to be called once per context. Returns INIT_OK, or another INIT_ code with the
  // reason in errorText. sdkDirectory is expected without a trailing separator.
  int initialise(const String& sdkDirectory, const String& applicationDataDirectory, String& errorText);

  // All three entry points resolved.
  bool isValid() const;

  // Asks the library for the interface of that name ("ZorvanInterface", "ToneMapperDLLAPI",
  // "HardwareInfoDLLAPI"). Returns the library's result (0 = success) and puts the module's hold on whatever
  // object the library handed out into object (empty when none). Without a resolved entry point nothing is
  // called and the result is INIT_ENTRY_POINT_MISSING.
  int createInstance(const String& interfaceName, LibraryReference<LibraryObject>& object) const;

  // The records that the library's interfaces are handed (by address) when they initialise.
  const String& getSdkDirectory() const { return sdkDirectory_; }
  const String& getApplicationDataDirectory() const { return applicationDataDirectory_; }

 private:
  String sdkDirectory_;
  String applicationDataDirectory_;
  void* libraryHandle_ = nullptr;
  CreateInstanceFunction createInstance_ = nullptr;
  GlobalLibraryInitFunction globalLibraryInit_ = nullptr;
  GlobalLibraryShutdownFunction globalLibraryShutdown_ = nullptr;
};

}  // namespace Zorvan
