// Bitmaps saved and loaded as JPEG, file copies (a failed save or copy keeping the file it would replace) and
// recursive deletes, the standard material's channels and the texture bake.
#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/FileOps.h"
#include "platform/host/HostIds.h"
#include "platform/host/Primitives.h"
#include "platform/host/StandardMaterial.h"
#include "platform/host/TextureBaking.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/FileReading.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::readFile;
using testsupport::writeFile;

struct Rgb {
  LONG r, g, b;
};

// The components start at 0, so they have defined values before GetPixel fills them.
Rgb pixel(const BaseBitmap* bitmap, LONG x, LONG y) {
  Rgb c{};
  bitmap->GetPixel(x, y, &c.r, &c.g, &c.b);
  return c;
}

// Both files are written from one bitmap, which is freed before loading, so the colours checked
// can only come from the files.
TEST(BitmapTest, JpegFilesKeepSizeAndColoursAndGreySavesOneChannel) {
  HostHarness host;
  testsupport::TemporaryFolder dir{"zv_host_bitmap"};
  BaseBitmap* bitmap = BaseBitmap::Alloc();
  ASSERT_EQ(bitmap->Init(24, 16), IMAGE_OK);
  EXPECT_EQ(pixel(bitmap, 3, 3).r, 0);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 24; ++x) bitmap->SetPixel(x, y, 200, 100, 20);
  BaseContainer quality;
  // JPEG loses a little even at quality 100, hence the margins of 2 and 3 in the comparisons
  // below.
  quality.SetLong(JPG_QUALITY, 100);
  ASSERT_EQ(bitmap->Save(Filename((dir / "colour.jpg").c_str()), FILTER_JPG, &quality, 0), IMAGE_OK);
  ASSERT_EQ(bitmap->Save(Filename((dir / "grey.jpg").c_str()), FILTER_JPG, &quality, SAVEBIT_GREY), IMAGE_OK);
  BaseBitmap::Free(bitmap);

  BaseBitmap* colour = BaseBitmap::Alloc();
  ASSERT_EQ(colour->Init(Filename((dir / "colour.jpg").c_str())), IMAGE_OK);
  EXPECT_EQ(colour->GetBw(), 24);
  EXPECT_EQ(colour->GetBh(), 16);
  Rgb c = pixel(colour, 10, 7);
  EXPECT_NEAR(c.r, 200, 3);
  EXPECT_NEAR(c.g, 100, 3);
  EXPECT_NEAR(c.b, 20, 3);
  BaseBitmap::Free(colour);

  BaseBitmap* grey = BaseBitmap::Alloc();
  ASSERT_EQ(grey->Init(Filename((dir / "grey.jpg").c_str())), IMAGE_OK);
  c = pixel(grey, 10, 7);
  // The three channels count equally: 320 / 3 is about 106.7. Common luma weights, which favour
  // green, would give about 121 and fail.
  EXPECT_NEAR(c.r, 106, 2);  // (200 + 100 + 20) / 3
  // The single grey channel is spread to all three on loading.
  EXPECT_EQ(c.g, c.r);
  EXPECT_EQ(c.b, c.r);
  BaseBitmap::Free(grey);
}

TEST(BitmapTest, FailuresOfSizeFormatAndDiskLeaveNoFile) {
  HostHarness host;
  testsupport::TemporaryFolder dir{"zv_host_bitmap"};
  BaseBitmap* bitmap = BaseBitmap::Alloc();
  EXPECT_EQ(bitmap->Init(0, 5), IMAGE_NOMEM);
  // This asks for 10,000,000,000 pixels, more than 32 bits can count, and must be refused like the
  // zero width above.
  EXPECT_EQ(bitmap->Init(100000, 100000), IMAGE_NOMEM);
  // Has to come before the successful Init below: after two refused sizes the bitmap has no
  // picture, and saving it is a type error, not a disk error.
  EXPECT_EQ(bitmap->Save(Filename((dir / "empty.jpg").c_str()), FILTER_JPG, nullptr, 0), IMAGE_WRONGTYPE);
  ASSERT_EQ(bitmap->Init(4, 4), IMAGE_OK);
  EXPECT_EQ(bitmap->Save(Filename((dir / "a.png").c_str()), 1101, nullptr, 0), IMAGE_WRONGTYPE);
  // Save does not create a missing folder; the check on "missing" below confirms that none
  // appears.
  EXPECT_EQ(bitmap->Save(Filename((dir / "missing/a.jpg").c_str()), FILTER_JPG, nullptr, 0), IMAGE_DISKERROR);
  EXPECT_FALSE(fs::exists(dir / "a.png"));
  EXPECT_FALSE(fs::exists(dir / "missing"));

  writeFile(dir / "broken.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "not really");
  // A matching start is not enough: the file goes on with plain text, so decoding fails and Init
  // reports the wrong type.
  EXPECT_EQ(bitmap->Init(Filename((dir / "broken.jpg").c_str())), IMAGE_WRONGTYPE);
  BaseBitmap::Free(bitmap);
}

TEST(FileOpsTest, CopiesFilesAndDeletesFoldersWithTheirContents) {
  HostHarness host;
  testsupport::TemporaryFolder dir{"zv_host_bitmap"};
  writeFile(dir / "a.txt", "alpha");
  writeFile(dir / "empty.txt", "");
  writeFile(dir / "b.txt", "beta");
  EXPECT_TRUE(GeFCopyFile(Filename((dir / "a.txt").c_str()), Filename((dir / "c.txt").c_str())));
  EXPECT_EQ(readFile(dir / "c.txt"), "alpha");
  // An empty source must still produce a target file, although there are no bytes to write.
  EXPECT_TRUE(GeFCopyFile(Filename((dir / "empty.txt").c_str()), Filename((dir / "d.txt").c_str())));
  EXPECT_TRUE(fs::exists(dir / "d.txt"));
  // Without FCOPY_OVERWRITE an existing target makes the copy fail and keeps its contents; the
  // same call with the flag replaces them.
  EXPECT_FALSE(GeFCopyFile(Filename((dir / "a.txt").c_str()), Filename((dir / "b.txt").c_str())));
  EXPECT_EQ(readFile(dir / "b.txt"), "beta");
  EXPECT_TRUE(GeFCopyFile(Filename((dir / "a.txt").c_str()), Filename((dir / "b.txt").c_str()), FCOPY_OVERWRITE));
  EXPECT_EQ(readFile(dir / "b.txt"), "alpha");
  EXPECT_FALSE(GeFCopyFile(Filename((dir / "none.txt").c_str()), Filename((dir / "e.txt").c_str())));
  // As with Save, a missing target folder is an error and is not created.
  EXPECT_FALSE(GeFCopyFile(Filename((dir / "a.txt").c_str()), Filename((dir / "no/e.txt").c_str())));

  fs::create_directories(dir / "tree/sub");
  writeFile(dir / "tree/sub/x.txt", "x");
  // A folder with contents needs FKILL_RECURSIVE as well. Without it the call fails before
  // removing anything, which the file inside proves.
  EXPECT_FALSE(GeFKill(Filename((dir / "tree").c_str()), FKILL_DIRECTORY));
  EXPECT_TRUE(fs::exists(dir / "tree/sub/x.txt"));
  EXPECT_TRUE(GeFKill(Filename((dir / "tree").c_str()), FKILL_DIRECTORY | FKILL_RECURSIVE));
  EXPECT_FALSE(fs::exists(dir / "tree"));
}

// A save or a copy over a file that stood there and that cannot be written whole (the disk full) fails and leaves
// that file as it was, with no half-written file or temporary name beside it.
TEST(FileOpsTest, AFailedSaveOrCopyLeavesTheFileThatStoodThere) {
  HostHarness host;
  testsupport::TemporaryFolder dir{"zv_host_bitmap"};
  writeFile(dir / "picture.jpg", "old picture");
  writeFile(dir / "copy.txt", "old copy");
  // Written before the limit below applies, since its 4096 bytes would not fit under it.
  writeFile(dir / "large.txt", std::string(4096, 'x'));
  BaseBitmap* bitmap = BaseBitmap::Alloc();
  ASSERT_EQ(bitmap->Init(64, 64), IMAGE_OK);
  {
    // Holds only until the end of this block. Both results would outgrow 100 bytes, so both writes
    // break off part way, as on a full disk.
    const testsupport::ScopedFileSizeLimit full(100);
    EXPECT_EQ(bitmap->Save(Filename((dir / "picture.jpg").c_str()), FILTER_JPG, nullptr, 0), IMAGE_DISKERROR);
    EXPECT_FALSE(
        GeFCopyFile(Filename((dir / "large.txt").c_str()), Filename((dir / "copy.txt").c_str()), FCOPY_OVERWRITE));
  }
  BaseBitmap::Free(bitmap);
  EXPECT_EQ(readFile(dir / "picture.jpg"), "old picture");
  EXPECT_EQ(readFile(dir / "copy.txt"), "old copy");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  // The three files written at the start: picture.jpg, copy.txt and large.txt. A fourth entry
  // would be a temporary file left behind.
  EXPECT_EQ(entries, 3u);
}

// A copy reads a regular file only: a FIFO named as the source (a texture path, say) is refused without being
// opened, also when a writer waits on it, and no copy is made.
TEST(FileOpsTest, ACopyOfAFifoIsRefusedWithoutOpeningIt) {
  HostHarness host;
  testsupport::TemporaryFolder dir{"zv_host_bitmap"};
  const std::string fifo = dir / "texture.png";
  // Checked before the thread starts, because leaving the test with an unjoined std::thread would
  // end the whole program.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until some reader opens it, so this has to run on a thread
  // of its own.
  std::thread writer([&fifo] {
    const int end = ::open(fifo.c_str(), O_WRONLY);
    if (end >= 0) ::close(end);
  });
  // EXPECT and not ASSERT: a failure here must still reach the join below.
  EXPECT_FALSE(GeFCopyFile(Filename(fifo.c_str()), Filename((dir / "copy.png").c_str())));
  EXPECT_FALSE(fs::exists(dir / "copy.png"));
  // A reader of our own lets the writer go.
  const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // The reading end stays open until the writer has finished. If it were closed earlier, a writer
  // that had not yet reached its open would wait forever.
  writer.join();
  if (release >= 0) ::close(release);
}

TEST(StandardMaterialTest, ChannelsAreSwitchedPerStandardMaterial) {
  HostHarness host;
  BaseMaterial* standard = BaseMaterial::Alloc(Mmaterial);
  EXPECT_FALSE(GetChannelState(standard, CHANNEL_TRANSPARENCY));
  SetChannelState(standard, CHANNEL_TRANSPARENCY, TRUE);
  EXPECT_TRUE(GetChannelState(standard, CHANNEL_TRANSPARENCY));
  // Switching one channel on leaves the others as they were.
  EXPECT_FALSE(GetChannelState(standard, CHANNEL_REFLECTION));
  // The clone is taken after the switch, so it must carry the changed state and not the defaults
  // of a new material.
  BaseMaterial* copy = static_cast<BaseMaterial*>(standard->GetClone(0, nullptr));
  EXPECT_TRUE(GetChannelState(copy, CHANNEL_TRANSPARENCY));
  // A null material is allowed and counts as having the channel off.
  EXPECT_FALSE(GetChannelState(nullptr, CHANNEL_TRANSPARENCY));
  BaseMaterial::Free(copy);
  BaseMaterial::Free(standard);
}

// A plane in its own document with a texture tag of a standard material, ready to bake.
class TextureBakeTest : public testing::Test {
 protected:
  TextureBakeTest() {
    doc_ = BaseDocument::Alloc();
    plane_ = GeneratePrimitive(doc_, Oplane, BaseContainer(), 1.0f);
    doc_->InsertObject(plane_, nullptr, nullptr);
    material_ = BaseMaterial::Alloc(Mmaterial);
    doc_->InsertMaterial(material_);
    tag_ = static_cast<TextureTag*>(plane_->MakeTag(Ttexture));
    tag_->SetMaterial(material_);
    // The test makes no UVW tag itself: it takes the one that came with the generated plane.
    uvw_ = static_cast<UVWTag*>(plane_->GetTag(Tuvw));
    // The settings ask for the colour channel only, at 2 x 2 pixels. A bitmap passed to
    // BakeTexture must have this same size.
    settings_.SetLong(BAKE_COLOR, 1);
    settings_.SetLong(BAKE_WIDTH, 2);
    settings_.SetLong(BAKE_HEIGHT, 2);
  }
  // Frees only the document; the plane and the material were inserted into it and are not freed
  // one by one.
  ~TextureBakeTest() override { BaseDocument::Free(doc_); }

  // As a member, the host is set up before the constructor's body allocates anything and goes away
  // only after the destructor's body has freed the document.
  HostHarness host_;
  BaseDocument* doc_;
  BaseObject* plane_;
  BaseMaterial* material_;
  TextureTag* tag_;
  UVWTag* uvw_;
  BaseContainer settings_;
};

TEST_F(TextureBakeTest, WithoutAColourShaderTheColourTimesBrightnessIsBaked) {
  material_->GetDataInstance()->SetVector(MATERIAL_COLOR_COLOR, Vector(1.0f, 0.5f, 0.0f));
  material_->GetDataInstance()->SetReal(MATERIAL_COLOR_BRIGHTNESS, 0.8f);
  LONG error = -1;
  // Baking takes two steps: this call prepares a separate document, and BakeTexture then renders
  // that document into the bitmap. The caller owns the prepared document and frees it at the end.
  BaseDocument* bake = InitBakeTexture(doc_, tag_, uvw_, uvw_, settings_, &error);
  ASSERT_NE(bake, nullptr);
  EXPECT_EQ(error, BAKE_OK);
  BaseBitmap* bitmap = BaseBitmap::Alloc();
  bitmap->Init(2, 2);
  EXPECT_EQ(BakeTexture(bake, settings_, bitmap), BAKE_OK);
  Rgb c = pixel(bitmap, 1, 1);
  // Colour times brightness, scaled to 255: 1.0 * 0.8 * 255 = 204 for red and 0.5 * 0.8 * 255 =
  // 102 for green.
  EXPECT_EQ(c.r, 204);
  EXPECT_EQ(c.g, 102);
  EXPECT_EQ(c.b, 0);

  // One pixel wider than the settings say. BakeTexture reports the mismatch and does not resize
  // the bitmap.
  bitmap->Init(3, 2);
  EXPECT_EQ(BakeTexture(bake, settings_, bitmap), BAKE_ERROR_SIZE);
  BaseBitmap::Free(bitmap);
  BaseDocument::Free(bake);
}

TEST_F(TextureBakeTest, MissingPiecesAreRefused) {
  // Starts as BAKE_OK, so the error checked below must have been written by the refused call.
  LONG error = BAKE_OK;
  EXPECT_EQ(InitBakeTexture(doc_, tag_, nullptr, uvw_, settings_, &error), nullptr);
  EXPECT_EQ(error, BAKE_ERROR_ARGUMENTS);
  // Works on a copy, so the later calls still use settings that ask for a channel and fail for
  // their own reason.
  BaseContainer noChannel = settings_;
  noChannel.SetLong(BAKE_COLOR, 0);
  EXPECT_EQ(InitBakeTexture(doc_, tag_, uvw_, uvw_, noChannel, &error), nullptr);
  // The tag's plane belongs to doc_, so baking it through a different document is refused.
  BaseDocument* other = BaseDocument::Alloc();
  EXPECT_EQ(InitBakeTexture(other, tag_, uvw_, uvw_, settings_, &error), nullptr);
  BaseDocument::Free(other);
  // Comes after the other InitBakeTexture cases because it changes the shared tag: from here on
  // each such call would fail for want of a material.
  tag_->SetMaterial(nullptr);
  EXPECT_EQ(InitBakeTexture(doc_, tag_, uvw_, uvw_, settings_, &error), nullptr);
  EXPECT_EQ(BakeTexture(nullptr, settings_, nullptr), BAKE_ERROR_ARGUMENTS);
}

}  // namespace
