// Model file loading: the decoder registry's choice by extension, the loader's failure messages, and the binary
// mesh decoder.
#include "sdk/loader/CSModelLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/loader/ModelFormatDecoder.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ZorvanMeshDecoder.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/FailureText.h"
#include "tests/support/ScopedMemoryRoom.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// The macro has to expand to a string literal, since it is joined to the next one at compile time.
const std::string dataDir = ZV_TEST_DATA_DIR "/mesh/";

// Records which decoder received which path, and when it was deleted.
class RecordingDecoder : public ModelDecoder {
 public:
  // The log is borrowed and is written to even by the destructor, so it must outlive the decoder
  // and any registry that owns it.
  RecordingDecoder(std::string extension, std::vector<std::string>* log)
      : extension_(std::move(extension)), log_(log) {}
  ~RecordingDecoder() override { log_->push_back("deleted " + extension_); }

  std::string getExtension() const override { return extension_; }
  void decode(OpenedFile file, Zorvan::Mesh&, float) override {
    const std::string& path = file.path();
    // This one path stands for a failure inside a decoder, thrown as a class other than the
    // registry's own ModelFormatDecoderExcep.
    if (path == "builder.fail") throw Zorvan::ZorvanException(Zorvan::String("Invalid normal"));
    // Logs the registered extension followed by the path, as in "obj MODEL.OBJ", so a test sees
    // both which decoder ran and that the path arrived with its case unchanged.
    log_->push_back(extension_ + " " + path);
  }

 private:
  std::string extension_;
  std::vector<std::string>* log_;
};

// Uses a new loader and mesh for each call, so one failure cannot affect the next.
std::string loaderFailure(const std::string& path) {
  CSModelLoader loader;
  Zorvan::Mesh mesh;
  return testsupport::failureText<CSModelLoaderExcep>([&] { loader.loadModel(path, mesh, 1.0f); });
}

TEST(ModelFormatDecoder, PicksTheDecoderByExtensionWithoutRegardToCase) {
  // Declared before the registry so that it is destroyed after it: the decoders still append to it
  // when the registry deletes them.
  std::vector<std::string> log;
  ModelFormatDecoder registry;
  registry.registerDecoder(std::make_unique<RecordingDecoder>("ply", &log));
  registry.registerDecoder(std::make_unique<RecordingDecoder>("obj", &log));

  struct Case {
    const char* path;
    const char* result;
  };
  // Three characters are too short, while the four of ".obj" are enough. The extension is whatever
  // follows the last dot of the whole path, so "dir.old/model" yields "old/model", and a path that
  // ends in its dot or has none yields an empty extension.
  const Case cases[] = {
      {"a.obj", "obj a.obj"},
      {".obj", "obj .obj"},
      {"MODEL.OBJ", "obj MODEL.OBJ"},
      {"model.Obj", "obj model.Obj"},
      {"part.PLY", "ply part.PLY"},
      {"obj", "filename too short: 'obj'"},
      {"model.3ds", "unsupported model format: 3ds"},
      {"model.", "unsupported model format: "},
      {"model", "unsupported model format: "},
      {"dir.old/model", "unsupported model format: old/model"},
  };
  for (const Case& c : cases) {
    // Drops the entry of the case before, so that the size check below counts only this call's
    // decoders.
    log.clear();
    Zorvan::Mesh mesh;
    try {
      registry.decodeFile(OpenedFile(c.path), mesh, 1.0f);
      ASSERT_EQ(log.size(), 1u) << c.path;
      // Result holds either a log entry or a failure message. A case that succeeds where it should
      // fail, or the reverse, ends up comparing the wrong kind of text and is reported.
      EXPECT_EQ(log[0], c.result);
    } catch (const ModelFormatDecoderExcep& e) {
      // This compares text only because what() gives a string object; two plain char pointers
      // would be compared by address.
      EXPECT_EQ(e.what(), c.result) << c.path;
    }
  }
}

// The registry neither wraps the exception nor adds the path to its message; the class caught
// below is the one the decoder threw.
TEST(ModelFormatDecoder, DecoderFailuresPassUnchanged) {
  std::vector<std::string> log;
  ModelFormatDecoder registry;
  registry.registerDecoder(std::make_unique<RecordingDecoder>("fail", &log));
  Zorvan::Mesh mesh;
  try {
    registry.decodeFile(OpenedFile("builder.fail"), mesh, 1.0f);
    FAIL() << "nothing thrown";
  } catch (const Zorvan::ZorvanException& e) {
    EXPECT_EQ(e.message, "Invalid normal");
  }
}

// Registered as zvmesh, obj, ply but deleted as obj, ply, zvmesh: the order follows the extension
// and not the registration.
TEST(ModelFormatDecoder, ClearDeletesTheDecodersInKeyOrder) {
  std::vector<std::string> log;
  {
    ModelFormatDecoder registry;
    registry.registerDecoder(std::make_unique<RecordingDecoder>("zvmesh", &log));
    registry.registerDecoder(std::make_unique<RecordingDecoder>("obj", &log));
    registry.registerDecoder(std::make_unique<RecordingDecoder>("ply", &log));
    registry.clear();
    EXPECT_EQ(log, (std::vector<std::string>{"deleted obj", "deleted ply", "deleted zvmesh"}));
    // Registering after clear() shows that an emptied registry can be used again.
    registry.registerDecoder(std::make_unique<RecordingDecoder>("abc", &log));
  }
  EXPECT_EQ(log.back(), "deleted abc");  // the destructor clears too
}

TEST(CSModelLoader, LoadsBinaryMeshFilesWhateverTheScale) {
  CSModelLoader loader;
  Zorvan::Mesh unscaled, scaled;
  loader.loadModel(dataDir + "one_quad_v2.zvmesh", unscaled, 1.0f);
  loader.loadModel(dataDir + "one_quad_v2.zvmesh", scaled, 2.0f);
  EXPECT_EQ(unscaled.quads.size(), 1u);
  // One quad but three materials referenced, so this number is not a count of faces.
  EXPECT_EQ(unscaled.num_materials_referenced, 3u);  // finished by endOfModel
  EXPECT_TRUE(scaled.hasSameFileContent(unscaled));
}

TEST(CSModelLoader, FailuresNameThePathAsPassed) {
  const std::string missing = dataDir + "missing.zvmesh";
  EXPECT_EQ(loaderFailure(missing), "Error loading model '" + missing + "': Failed to open file '" + missing +
                                        "' for reading: No such file or directory.");
  // The outer message keeps the backslashes of the path as passed, while the inner one shows the
  // forward slashes used for opening the file.
  EXPECT_EQ(loaderFailure("dir\\sub\\m.zvmesh"),
            "Error loading model 'dir\\sub\\m.zvmesh': Failed to open file 'dir/sub/m.zvmesh' for reading: No such "
            "file or directory.");
  // The extension decides before the file is opened: these names get a message about their format
  // or length and not about a missing file.
  EXPECT_EQ(loaderFailure("model.3ds"), "Error loading model 'model.3ds': unsupported model format: 3ds");
  EXPECT_EQ(loaderFailure("ab.c"), "Error loading model 'ab.c': unsupported model format: c");
  EXPECT_EQ(loaderFailure("obj"), "Error loading model 'obj': filename too short: 'obj'");
}

// The file exists and has the right extension, so the failure comes from the decoder reading its
// content, and the loader puts the path in front of it.
TEST(CSModelLoader, ReaderFailureFollowsThePath) {
  const testsupport::TemporaryFolder folder("zv-model-loader");
  const std::string path = folder.write("text.zvmesh", "not a mesh");
  EXPECT_EQ(loaderFailure(path), "Error loading model '" + path + "': Invalid magic number.");
}

TEST(ZorvanMeshDecoder, ReaderMessageBecomesTheDecoderMessage) {
  ZorvanMeshDecoder decoder;
  EXPECT_EQ(decoder.getExtension(), "zvmesh");
  Zorvan::Mesh mesh;
  try {
    // Called directly, the decoder does not look at the extension; a text file fails on its first
    // bytes. The message carries no path, which the loader adds.
    decoder.decode(OpenedFile(dataDir + "README.md"), mesh, 1.0f);
    FAIL() << "nothing thrown";
  } catch (const ModelFormatDecoderExcep& e) {
    EXPECT_EQ(e.what(), "Invalid magic number.");
  }
}

// A model file is judged by its size before a byte of it is read: an OBJ file of 4 GiB or more by the format's
// limit, and a file of any format larger than the memory the process may use by that memory. The files are sparse;
// the process may take 1 GiB more while they are loaded.
TEST(CSModelLoader, AFileTooLargeIsRefusedByItsSizeBeforeItIsRead) {
  const testsupport::TemporaryFolder folder("zv-model-size");
  const std::string beyond = " bytes of memory this process may use.";
  // 5 GiB passes the OBJ limit of 4 GiB and gets that message. 2 GiB, which is 2147483648 bytes,
  // is below it but above the 1 GiB of room, so memory is the reason given. The cast to off_t
  // comes before the shift because 5 << 30 does not fit in a 32-bit int.
  const struct {
    const char* name;
    off_t size;
    std::string failureStart;  // after "Error loading model 'PATH': "
    std::string failureEnd;
  } cases[] = {
      {"huge.obj", off_t(5) << 30, "OBJ file too large: files of 4 GiB or more are not supported.", ""},
      {"big.obj", off_t(2) << 30, "Refused to read it: its 2147483648 bytes cannot fit in the ", beyond},
      {"big.ply", off_t(2) << 30, "Refused to read it: its 2147483648 bytes cannot fit in the ", beyond},
      {"big.zvmesh", off_t(2) << 30, "Refused to read it: its 2147483648 bytes cannot fit in the ", beyond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a valid OBJ line; truncate then extends the file with zero bytes that need no
    // disk space.
    const std::string path = folder.write(c.name, "v 0 0 0\n");
    ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
    std::string failure;
    {
      // The limit covers only the load. The block ends it before the matchers below allocate
      // memory of their own.
      const testsupport::ScopedMemoryRoom room(RLIMIT_DATA, uint64_t(1) << 30);
      failure = loaderFailure(path);
    }
    // Only the two ends are compared, because the number of bytes between them depends on the
    // running process. An empty ending matches any message.
    EXPECT_THAT(failure, testing::StartsWith("Error loading model '" + path + "': " + c.failureStart));
    EXPECT_THAT(failure, testing::EndsWith(c.failureEnd));
  }
}

}  // namespace
