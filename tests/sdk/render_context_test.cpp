// Loading the renderer library through Zorvan::ZorvanContext, against the stand-in library copied into private
// SDK folders under the names the two editions use.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/render/LibraryObject.h"
#include "sdk/render/ZorvanContext.h"
#include "utils/refcounting/Reference.h"
#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;
using Zorvan::String;
using Zorvan::ZorvanContext;

namespace {

// The file names the context looks for in the SDK directory. When both are present, the full
// edition wins.
const char* const fullEdition = "zorvan_sdk.so";
const char* const rtEdition = "zorvan_rt_sdk.so";

// The file a loaded symbol comes from: gives the path of a real shared library that has none of the entry points.
std::string libraryFileOf(const void* symbol) {
  Dl_info info{};
  // dladdr reports failure with 0, and the file name is checked separately before it is copied
  // into the returned string.
  if (!dladdr(symbol, &info) || !info.dli_fname) throw std::runtime_error("dladdr failed");
  return info.dli_fname;
}

// Whether the loader holds that file right now (asked without loading it).
bool isLoaded(const std::string& path) {
  // RTLD_NOLOAD gives a handle only when the file is already resident. Such a handle still adds to
  // the loader's count, so it has to be closed, or the question itself would keep the library
  // loaded and spoil later unload checks.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

class RenderContextTest : public testing::Test {
 protected:
  void SetUp() override {
    sdkDir_ = root_ + "/zorvan";
    fs::create_directory(sdkDir_);
    logPath_ = root_ + "/calls.log";
    setenv("ZORVAN_STANDIN_LOG", logPath_.c_str(), 1);
    // The environment belongs to the whole process, so a failure requested elsewhere is cleared
    // before the test begins.
    unsetenv("ZORVAN_STANDIN_FAIL");
  }
  void TearDown() override {
    unsetenv("ZORVAN_STANDIN_LOG");
    unsetenv("ZORVAN_STANDIN_FAIL");
  }

  void install(const std::string& source, const char* name) {
    // Overwriting is needed by tests that install different libraries under the same name, one
    // after another.
    fs::copy_file(source, sdkDir_ + "/" + name, fs::copy_options::overwrite_existing);
  }
  std::string pathOf(const char* name) const { return sdkDir_ + "/" + name; }

  // The log is read afresh on each call, so the result covers the calls made up to that moment.
  std::vector<std::string> callLog() const { return testsupport::readLines(logPath_); }

  // Must be declared before root_, which is initialised from its path; members are initialised in
  // declaration order.
  testsupport::TemporaryFolder folder_{"zv_render_context"};
  const std::string root_ = folder_.path();
  std::string sdkDir_;
  std::string logPath_;
};

// One arrangement of installed files, with the edition that must end up loaded and the one that
// must not.
struct EditionCase {
  std::vector<const char*> installed;
  const char* loaded;
  const char* notLoaded;
};

TEST_F(RenderContextTest, LoadsTheFullEditionFirstElseTheRtEditionAndUnloadsAtTheEnd) {
  const EditionCase cases[] = {
      {{fullEdition}, fullEdition, rtEdition},
      {{rtEdition}, rtEdition, fullEdition},
      {{fullEdition, rtEdition}, fullEdition, rtEdition},
  };
  for (const EditionCase& edition : cases) {
    SCOPED_TRACE(edition.loaded + std::string(" with ") + std::to_string(edition.installed.size()) + " file(s)");
    // Each round starts from an empty directory and no log, so neither a file nor a logged call
    // from the round before can affect it. The earlier context has already closed its library by
    // then.
    fs::remove_all(sdkDir_);
    fs::create_directory(sdkDir_);
    fs::remove(logPath_);
    for (const char* name : edition.installed) install(ZV_RENDERER_SDK_STANDIN, name);

    Reference<ZorvanContext> context(new ZorvanContext());
    EXPECT_FALSE(context->isValid());
    // Filled beforehand to show that a successful initialise clears the text rather than leaving
    // it alone.
    String errorText("left over from before");
    ASSERT_EQ(context->initialise(String(sdkDir_), String("/home/u/.local/share/Zorvan Renderer"), errorText),
              ZorvanContext::INIT_OK);
    EXPECT_TRUE(errorText.empty());
    EXPECT_TRUE(context->isValid());
    EXPECT_TRUE(isLoaded(pathOf(edition.loaded)));
    // This matters most in the third case, where the RT edition is present and still has to stay
    // unloaded.
    EXPECT_FALSE(isLoaded(pathOf(edition.notLoaded)));
    // Global initialisation is handed the context's own SDK directory, once.
    EXPECT_EQ(callLog(), std::vector<std::string>{"zorvanGlobalLibraryInit sdkDirectory=" + sdkDir_});

    // Dropping the only reference destroys the context, which calls the library's shutdown first
    // and closes the library afterwards. The log then holds exactly two lines, initialisation and
    // shutdown.
    context.reset();
    EXPECT_EQ(callLog().back(), "zorvanGlobalLibraryShutdown");
    EXPECT_EQ(callLog().size(), 2u);
    EXPECT_FALSE(isLoaded(pathOf(edition.loaded)));
  }
}

TEST_F(RenderContextTest, LoadsTheLibraryTheBuildPutInThePluginFolder) {
  const fs::path installed = ZV_RENDERER_SDK_STANDIN;
  // Peels the path from the end: the file lies in a folder "zorvan", which itself lies in
  // "plugin".
  EXPECT_EQ(installed.parent_path().parent_path().filename().string(), "plugin");
  EXPECT_EQ(installed.parent_path().filename().string(), "zorvan");
  EXPECT_EQ(installed.filename().string(), fullEdition);

  ZorvanContext context;
  String errorText;
  // Here the SDK directory is the build's own folder, not the private one of the fixture.
  EXPECT_EQ(context.initialise(String(installed.parent_path().string()), String(root_), errorText),
            ZorvanContext::INIT_OK);
  EXPECT_TRUE(context.isValid());
}

TEST_F(RenderContextTest, NoLibraryFileGivesCode20AndTheDirectoryInQuotes) {
  Reference<ZorvanContext> context(new ZorvanContext());
  String errorText;
  EXPECT_EQ(context->initialise(String(sdkDir_), String("/data dir"), errorText),
            ZorvanContext::INIT_LIBRARY_NOT_FOUND);
  EXPECT_EQ(errorText.toStdString(), "Failed to load shared library from '" + sdkDir_ + "'");
  EXPECT_FALSE(context->isValid());
  // The directories are kept whatever the outcome.
  EXPECT_EQ(context->getSdkDirectory().toStdString(), sdkDir_);
  EXPECT_EQ(context->getApplicationDataDirectory().toStdString(), "/data dir");

  context.reset();
  // Without a library there is nothing to initialise, so destroying the context makes no shutdown
  // call either.
  EXPECT_TRUE(callLog().empty());
}

TEST_F(RenderContextTest, AFullEditionThatCannotBeOpenedIsReportedAndTheRtEditionNotTried) {
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // context tries to open the file.
  std::ofstream(pathOf(fullEdition)) << "not a shared library\n";
  install(ZV_RENDERER_SDK_STANDIN, rtEdition);

  Reference<ZorvanContext> context(new ZorvanContext());
  String errorText;
  EXPECT_EQ(context->initialise(String(sdkDir_), String(root_), errorText), ZorvanContext::INIT_LIBRARY_OPEN_FAILED);
  // The loader's own text alone, which names the file.
  EXPECT_NE(errorText.toStdString().find(pathOf(fullEdition)), std::string::npos) << errorText.toStdString();
  // rfind with position 0 matches only at the start of the text. It rules out the "Failed to load
  // shared library" wording, which belongs to the case where no file is found.
  EXPECT_EQ(errorText.toStdString().rfind("Failed", 0), std::string::npos);
  EXPECT_FALSE(context->isValid());
  // A usable RT edition lies beside the broken file. The fallback therefore depends on the full
  // edition being absent, not on its failing to open.
  EXPECT_FALSE(isLoaded(pathOf(rtEdition)));

  context.reset();
  EXPECT_TRUE(callLog().empty());
}

// The path is held as a std::string because one of them is returned by value from libraryFileOf
// and has to outlive that call.
struct MissingEntryPointCase {
  std::string library;
  const char* missing;
};

TEST_F(RenderContextTest, AMissingEntryPointGivesCode1AndTheLibraryStaysOpenUntilTheEnd) {
  // The two cases also fix the lookup order. The zlib file has neither entry point, and the error
  // names zorvanCreateInstance, so that one is looked up first; the second library gets past it
  // and fails at zorvanGlobalLibraryInit.
  const MissingEntryPointCase cases[] = {
      {libraryFileOf(reinterpret_cast<const void*>(&crc32)), "zorvanCreateInstance"},
      {ZV_RENDERER_SDK_WITHOUT_INIT, "zorvanGlobalLibraryInit"},
  };
  for (const MissingEntryPointCase& entry : cases) {
    SCOPED_TRACE(entry.missing);
    fs::remove(logPath_);
    install(entry.library, fullEdition);

    Reference<ZorvanContext> context(new ZorvanContext());
    String errorText;
    EXPECT_EQ(context->initialise(String(sdkDir_), String(root_), errorText), ZorvanContext::INIT_ENTRY_POINT_MISSING);
    const std::string prefix = std::string("unable to get address of procedure '") + entry.missing + "': ";
    const std::string text = errorText.toStdString();
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    // Then the loader's reason, which names the symbol it did not find.
    EXPECT_NE(text.find(entry.missing, prefix.size()), std::string::npos) << text;
    EXPECT_FALSE(context->isValid());
    EXPECT_TRUE(isLoaded(pathOf(fullEdition)));

    // Neither initialisation nor shutdown runs; the library is closed with the context.
    context.reset();
    EXPECT_TRUE(callLog().empty());
    EXPECT_FALSE(isLoaded(pathOf(fullEdition)));
  }
}

TEST_F(RenderContextTest, InterfacesAreRequestedByTheirExactName) {
  install(ZV_RENDERER_SDK_STANDIN, fullEdition);
  Reference<ZorvanContext> context(new ZorvanContext());
  String errorText;
  ASSERT_EQ(context->initialise(String(sdkDir_), String(root_), errorText), ZorvanContext::INIT_OK);

  // The code createInstance must return for a name, and whether an object must come with it.
  struct Request {
    const char* name;
    int result;
    bool object;
  };
  const Request requests[] = {
      {"HardwareInfoDLLAPI", 0, true},
      {"ZorvanInterface", 0, true},
      {"ToneMapperDLLAPI", 0, true},
      {"HardwareInfo", 1, false},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.name);
    // Declared inside the loop so that its hold ends with each round. The release is then logged
    // before the next request, and the log indices below depend on that.
    LibraryReference<LibraryObject> object;
    EXPECT_EQ(context->createInstance(String(request.name), object), request.result);
    EXPECT_EQ(object.isNull(), !request.object);
    // The name record holds exactly the name's bytes: the library logs what it read.
    EXPECT_EQ(callLog().back(),
              std::string("zorvanCreateInstance name=") + request.name + " result=" + std::to_string(request.result));
    // The library hands out its objects uncounted; the module's hold is the one count.
    if (object) {
      EXPECT_EQ(object.getHead()->refCount, 1);
    }
  }
  // Each object went back through its own release function when the module's hold ended.
  EXPECT_EQ(callLog()[2], "HardwareInfoDLLAPI.release");
  EXPECT_EQ(callLog()[4], "ZorvanInterface.release");
  EXPECT_EQ(callLog()[6], "ToneMapperDLLAPI.release");

  // The name succeeded above, so the 3 comes from the requested failure. It reaches the caller
  // unchanged, and the reference stays null.
  setenv("ZORVAN_STANDIN_FAIL", "createInstance", 1);
  LibraryReference<LibraryObject> object;
  EXPECT_EQ(context->createInstance(String("HardwareInfoDLLAPI"), object), 3);
  EXPECT_TRUE(object.isNull());
}

TEST_F(RenderContextTest, AContextWithoutALibraryRequestsNothing) {
  ZorvanContext context;
  String errorText;
  ASSERT_EQ(context.initialise(String(sdkDir_), String(root_), errorText), ZorvanContext::INIT_LIBRARY_NOT_FOUND);
  LibraryReference<LibraryObject> object;
  // With no entry point to call, createInstance answers with a code of its own and leaves the
  // reference null.
  EXPECT_EQ(context.createInstance(String("HardwareInfoDLLAPI"), object), ZorvanContext::INIT_ENTRY_POINT_MISSING);
  EXPECT_TRUE(object.isNull());
}

// An object as the library would hand it out, counting the calls of its release function.
struct FakeLibraryObject {
  // Has to stay the first member: releaseFake receives a pointer to the head and casts it back to
  // the whole object.
  LibraryObject head;
  int releases;
};

// Only counts and frees nothing, since the fake objects live on the stack of the test.
void releaseFake(LibraryObject* object) { ++reinterpret_cast<FakeLibraryObject*>(object)->releases; }

TEST(LibraryReferenceTest, CountsOnTopOfTheLibraryAndHandsTheObjectBackAtZero) {
  FakeLibraryObject fake{{nullptr, 0, releaseFake}, 0};
  {
    // wrap adds a hold of its own, taking the count from 0 to 1.
    auto held = LibraryReference<FakeLibraryObject>::wrap(&fake);
    EXPECT_EQ(fake.head.refCount, 1);
    LibraryReference<FakeLibraryObject> copy = held;
    EXPECT_EQ(fake.head.refCount, 2);
    const LibraryReference<FakeLibraryObject>& same = copy;
    // Assigns the reference to itself through an alias; the count has to stay at 2.
    copy = same;
    EXPECT_EQ(fake.head.refCount, 2);
    // Brings the count from 2 to 1, which releases nothing. The remaining copy ends with the
    // block, takes the count to 0 and triggers the single release.
    held.reset();
    EXPECT_EQ(fake.head.refCount, 1);
    EXPECT_EQ(fake.releases, 0);
  }
  EXPECT_EQ(fake.head.refCount, 0);
  EXPECT_EQ(fake.releases, 1);

  // A count the library set for its own hold stays its own: at 1 nothing goes back.
  FakeLibraryObject kept{{nullptr, 1, releaseFake}, 0};
  // The temporary ends with the statement, so the count goes from 1 to 2 and back to 1.
  LibraryReference<FakeLibraryObject>::wrap(&kept);
  EXPECT_EQ(kept.head.refCount, 1);
  EXPECT_EQ(kept.releases, 0);

  // A returned reference carries its hold already and is only released.
  FakeLibraryObject returned{{nullptr, 1, releaseFake}, 0};
  // adopt takes over the existing hold without adding one, so the end of the temporary brings 1
  // down to 0 and calls the release function.
  LibraryReference<FakeLibraryObject>::adopt(&returned);
  EXPECT_EQ(returned.head.refCount, 0);
  EXPECT_EQ(returned.releases, 1);
}

TEST(LibraryRecordTest, TheModuleStringIsTheLibrarysStringRecord) {
  const String name("HardwareInfoDLLAPI");
  // The first three 8-byte words of a String are the data pointer, the length and the capacity.
  // Reordering its members would change what the library reads when it is handed a name.
  uint64_t record[3];
  std::memcpy(record, static_cast<const void*>(&name), sizeof(record));
  EXPECT_EQ(record[0], reinterpret_cast<uint64_t>(name.data()));
  EXPECT_EQ(record[1], 18u);
  EXPECT_EQ(record[2], name.capacity());
  EXPECT_EQ(std::string(name.data(), 18), "HardwareInfoDLLAPI");
}

}  // namespace
