// A render through the module's binding and the stand-in renderer library: the renderer facade, the tone mapper,
// the buffers they share with the library, and the library's failures.
#include "sdk/render/Renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/renderer-sdk/StandinPicture.h"
#include "sdk/render/LibraryMessage.h"
#include "sdk/render/RenderBuffer.h"
#include "sdk/render/RendererImpl.h"
#include "sdk/render/TestScene.h"
#include "sdk/render/ToneMapper.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "standin_library_support.h"

namespace Zorvan {

namespace {

// Builds the list in the module's own Vector, the type initialise takes, by turning one word at a
// time into a String. No words give an empty Vector.
Vector<String> argumentsOf(std::initializer_list<const char*> words) {
  Vector<String> arguments;
  for (const char* word : words) arguments.push_back(String(word));
  return arguments;
}

// A library message reduced to values, so that it can be kept after the library's object is
// released and compared as a whole. In the expected lists below, kind 0 goes with the notice that
// rendering started and kind 1 with errors.
struct Message {
  int32_t kind;
  std::string text;
  bool operator==(const Message&) const = default;
};

// getMessages fills the list with counted references, which keep the library's objects alive while
// their kind and text are read out. The text becomes a std::string, so the result depends on no
// library object once the list goes.
std::vector<Message> messagesOf(Renderer& renderer) {
  Vector<LibraryReference<LibraryObject>> list;
  renderer.getMessages(list);
  std::vector<Message> messages;
  for (uint64_t i = 0; i < list.size(); ++i)
    messages.push_back({LibraryMessage::kind(list[i].get()), LibraryMessage::text(list[i].get()).toStdString()});
  return messages;
}

// The picture the stand-in's tone mapping gives for a render of width x height with super-sampling factor s and
// `layers` light layers, whatever the number of passes (each pass adds the same values and 1 to the weight).
std::vector<unsigned char> expectedPicture(uint64_t width, uint64_t height, uint64_t s, uint64_t layers) {
  // The bytes go in by row, then column, then channel, three to a pixel, which is the layout
  // pictureOf reads back after a tone-mapper update.
  std::vector<unsigned char> bytes;
  for (uint64_t j = 0; j < height; ++j)
    for (uint64_t i = 0; i < width; ++i)
      for (int c = 0; c < 3; ++c) {
        // The master buffer has a border of 4 pixels on each side, so picture pixel 0 reads column
        // 4 and, at width 64 and s = 1, pixel 63 reads column 67 of 72. The layers are summed as
        // floats before the one conversion to a byte; converting each layer first would round
        // differently.
        float sum = 0.0f;
        for (uint64_t l = 0; l < layers; ++l) sum += ZorvanStandin::sampleValue((i + 4) * s, (j + 4) * s, l, c);
        bytes.push_back(ZorvanStandin::toneByte(sum));
      }
  return bytes;
}

// Copies the picture while holding the image's lock, since a threaded library may be writing to
// it. The length follows the buffer's own pixel size, so a 64 x 48 image still at 4 bytes per
// pixel gives 12288 bytes instead of 9216 and fails the comparison.
std::vector<unsigned char> pictureOf(UInt8Buffer& image) {
  image.lock();
  std::vector<unsigned char> bytes(image.getData(),
                                   image.getData() + image.getWidth() * image.getHeight() * image.getBytesPerPixel());
  image.unlock();
  return bytes;
}

// One render's objects, made in the order the in-host render makes them.
struct Render {
  // Creating the renderer and the tone mapper already asks the library for their objects, so a
  // test that wants creation to fail must set the failure variable before this runs. Rendering
  // still needs initialise and then startRendering.
  Render(const Reference<ZorvanContext>& context, int32_t width, int32_t height)
      : root(buildTestScene(width, height)),
        renderer(new Renderer(context)),
        renderBuffer(new RenderBuffer(root)),
        image(new UInt8Buffer()),
        toneMapper(new ToneMapper(context, renderBuffer, image)),
        settings(root->getRenderSettings()),
        tonemapping(root->getTonemapping()),
        camera(root->getCamera()) {}

  // True means failure here, the opposite sense to a success flag, and the image is then not ready
  // to be read as a picture.
  bool updateToneMapper() { return toneMapper->update(tonemapping, settings, camera); }

  // Members are constructed in this order, whatever the initialiser list says: the render buffer
  // needs the root, and the tone mapper needs the render buffer and the image. Destruction runs
  // backwards, so the tone mapper goes before both buffers.
  Reference<SceneNodeRoot> root;
  Reference<Renderer> renderer;
  Reference<RenderBuffer> renderBuffer;
  Reference<UInt8Buffer> image;
  Reference<ToneMapper> toneMapper;
  Reference<SceneNodeRenderSettings> settings;
  Reference<SceneNodeTonemapping> tonemapping;
  Reference<SceneNodeCamera> camera;
};

}  // namespace

using RendererTest = StandinLibraryTest;

TEST_F(RendererTest, FullCycleOnTheTestScene) {
  Reference<ZorvanContext> context = loadContext();
  Render render(context, 64, 48);
  // Zero means success. The scene path is the first argument, and the options follow it as
  // separate words.
  EXPECT_EQ(render.renderer->initialise(render.root, render.renderBuffer, render.image,
                                        argumentsOf({"/tmp/scene.zvs", "-seed", "42"})),
            0);
  render.renderer->startRendering();
  // Without threads the polling drives the render: each call adds a pass and then answers, giving
  // 1, 2, 3. An extra poll anywhere above would shift these numbers, and the time and weight
  // checked next.
  for (double expected : {1.0, 2.0, 3.0}) EXPECT_EQ(render.renderer->getSamplesPerPixel(), expected);
  EXPECT_EQ(render.renderer->getRenderTime(), 3.0);
  EXPECT_EQ(render.renderBuffer->getMasterBuffer().getWeight(), 3.0);

  // The update gives the image the settings' size and clears it to black, 64 * 48 * 3 = 9216 zero
  // bytes. The picture appears only once startTonemapping has run.
  ASSERT_FALSE(render.updateToneMapper());
  EXPECT_EQ(render.image->getWidth(), 64u);
  EXPECT_EQ(render.image->getHeight(), 48u);
  EXPECT_EQ(pictureOf(*render.image), std::vector<unsigned char>(64 * 48 * 3, 0));
  render.toneMapper->startTonemapping();
  // The unthreaded library has finished the pass by the first question, so no waiting loop is
  // needed.
  EXPECT_TRUE(render.toneMapper->isTonemappingDone());
  EXPECT_EQ(pictureOf(*render.image), expectedPicture(64, 48, 1, 1));
  render.renderer->stopRendering();
  EXPECT_EQ(render.renderer->getSamplesPerPixel(), 3.0);  // stopped: no more passes
  EXPECT_EQ(messagesOf(*render.renderer), (std::vector<Message>{{0, "Rendering started."}}));

  // The logged master buffer is 72 x 56 for a 64 x 48 picture: 4 more pixels on each side, the
  // same 4 that expectedPicture adds to its coordinates.
  EXPECT_EQ(callLog("ZorvanInterface.initialise "),
            std::vector<std::string>{"ZorvanInterface.initialise arguments=[/tmp/scene.zvs -seed 42] "
                                     "masterBuffer=72x56 layers=1 alpha=0 result=0"});
  EXPECT_EQ(callLog("ZorvanInterface.initialiseInstance"),
            std::vector<std::string>{"ZorvanInterface.initialiseInstance sdkDirectory=" + sdkDir_ +
                                     " applicationDataDirectory=" + root_ + "/appdata result=0"});

  // Tear-down: the tone mapper's library object before its buffers; the renderer's instance before the context,
  // which the renderer keeps alive until then.
  clearLog();
  render.toneMapper.reset();
  context.reset();
  EXPECT_EQ(callLog(), std::vector<std::string>{"ToneMapperDLLAPI.release"});
  // Taken before the renderer goes, to show afterwards that the tear-down left the caller's own
  // reference pointing at the same root.
  const SceneNodeRoot* root = render.root.get();
  render.renderer.reset();
  EXPECT_EQ(callLog(), (std::vector<std::string>{"ToneMapperDLLAPI.release", "ZorvanInterface.release",
                                                 "zorvanGlobalLibraryShutdown"}));
  EXPECT_EQ(render.root.get(), root);
  EXPECT_EQ(render.renderBuffer->getRefCount(), 1);  // the renderer's hold is gone, the test's stays
  // The tone mapper and the renderer were both given the image; a count of 1 shows that neither
  // left a reference behind.
  EXPECT_EQ(render.image->getRefCount(), 1);
}

// An unpaused poll would add a pass, so two polls that both answer 1.0 prove the pause holds, and
// the 2.0 after resuming shows that the paused polls were not made up for later.
TEST_F(RendererTest, PausedRendererAddsNoPassesUntilResumed) {
  Reference<ZorvanContext> context = loadContext();
  Render render(context, 8, 8);
  ASSERT_EQ(
      render.renderer->initialise(render.root, render.renderBuffer, render.image, argumentsOf({"Dummy_scene_path"})),
      0);
  render.renderer->startRendering();
  EXPECT_EQ(render.renderer->getSamplesPerPixel(), 1.0);
  render.renderer->pauseRendering();
  EXPECT_EQ(render.renderer->getSamplesPerPixel(), 1.0);
  EXPECT_EQ(render.renderer->getSamplesPerPixel(), 1.0);
  render.renderer->resumeRendering();
  EXPECT_EQ(render.renderer->getSamplesPerPixel(), 2.0);
  EXPECT_EQ(callLog("ZorvanInterface.pauseRendering").size(), 1u);
  EXPECT_EQ(callLog("ZorvanInterface.resumeRendering").size(), 1u);
  render.renderer->updateScene(render.root);
  EXPECT_EQ(callLog("ZorvanInterface.updateScene"), std::vector<std::string>{"ZorvanInterface.updateScene root=set"});
}

// The library reads the module's arrays and never grows or frees them: after a whole render their records are as
// the module made them.
TEST_F(RendererTest, TheLibraryLeavesTheModulesArraysAsItGotThem) {
  Reference<ZorvanContext> context = loadContext();
  Render render(context, 64, 48);
  const Vector<String> arguments = argumentsOf({"/tmp/scene.zvs", "-seed", "42"});
  // A reference to the root's live array, not a copy: a copy would stay unchanged whatever the
  // library did to the original.
  const Vector<Reference<SceneNode>>& children = render.root->getChildren();
  // The three values that describe an array. A changed address shows a reallocation, and a changed
  // size or capacity shows growth, even where the elements still compare equal.
  struct Record {
    const void* data;
    uint64_t size;
    uint64_t capacity;
    bool operator==(const Record&) const = default;
  };
  const auto recordOf = [](const auto& v) { return Record{v.data(), v.size(), v.capacity()}; };
  const Record argumentsBefore = recordOf(arguments);
  const Record childrenBefore = recordOf(children);
  ASSERT_EQ(render.renderer->initialise(render.root, render.renderBuffer, render.image, arguments), 0);
  render.renderer->startRendering();
  EXPECT_EQ(render.renderer->getSamplesPerPixel(), 1.0);
  render.renderer->updateScene(render.root);
  render.renderer->stopRendering();
  // The renderer is released before the comparison, so that anything the library frees in its own
  // tear-down is covered too.
  render.renderer.reset();
  EXPECT_TRUE(recordOf(arguments) == argumentsBefore);
  EXPECT_TRUE(recordOf(children) == childrenBefore);
  // The records would not show an element overwritten in place, so the last string is compared by
  // value as well.
  EXPECT_EQ(arguments[2], String("42"));
}

// The library's own build of the implementation class calls its virtual operations by position: after the two
// destructors come initialise, the place of its pass-through to slot 9 (which calls nothing here), start, pause,
// resume, stop, the samples per pixel and the render time.
TEST_F(RendererTest, ImplementationVirtualTableInTheLibrarysOrder) {
  Reference<ZorvanContext> context = loadContext();
  RendererImpl impl(context);
  clearLog();
  using Entry = void (*)();
  // The object's first word points to its virtual table. Entries 0 and 1 are the destructors and
  // entry 2 is initialise, which is not called here. The calls pass the object as an ordinary
  // first argument, which relies on the platform's calling convention for member functions.
  const Entry* table = *reinterpret_cast<const Entry* const*>(&impl);
  // Entry 3 is the pass-through; the expected log has no line for it and begins with the start
  // call from entry 4.
  reinterpret_cast<void (*)(RendererImpl*)>(table[3])(&impl);
  for (size_t entry = 4; entry <= 7; ++entry) reinterpret_cast<void (*)(RendererImpl*)>(table[entry])(&impl);
  // Nothing was initialised, so starting added no passes and both readings are zero.
  EXPECT_EQ(reinterpret_cast<double (*)(RendererImpl*)>(table[8])(&impl), 0.0);
  EXPECT_EQ(reinterpret_cast<double (*)(RendererImpl*)>(table[9])(&impl), 0.0);
  EXPECT_EQ(callLog(), (std::vector<std::string>{
                           "ZorvanInterface.startRendering",
                           "ZorvanInterface.pauseRendering",
                           "ZorvanInterface.resumeRendering",
                           "ZorvanInterface.stopRendering",
                           "ZorvanInterface.getSamplesPerPixel spp=0",
                           "ZorvanInterface.getRenderTime seconds=0",
                       }));
}

TEST_F(RendererTest, ReadingNoMessagesCallsBeginTestAndEndOnce) {
  Reference<ZorvanContext> context = loadContext();
  Reference<Renderer> renderer(new Renderer(context));
  // Creating the renderer logs calls of its own, which would otherwise come before the three
  // expected here.
  clearLog();
  EXPECT_TRUE(messagesOf(*renderer).empty());
  EXPECT_EQ(callLog(),
            (std::vector<std::string>{"ZorvanInterface.beginMessages", "ZorvanInterface.noMessageLeft answer=1",
                                      "ZorvanInterface.endMessages"}));
}

// Each case breaks one point in the library and follows the same sequence to the end, so start,
// polling, reading messages and stop must also cope with a renderer that has no instance or no
// scene.
TEST_F(RendererTest, LibraryFailures) {
  struct Case {
    const char* what;
    const char* fail;
    // The number of passes after which rendering fails, as text for the environment; empty sets no
    // such failure.
    const char* errorAfter;
    // NO_INSTANCE comes from the module itself, while 7 is the library's own code handed through.
    int initialiseResult;
    double samplesAfterThreePolls;
    std::vector<Message> messages;
    std::string standardError;
  };
  // Failures while the instance is made go to standard error, and later ones arrive as messages. A
  // failed instance initialisation is reported but not fatal: initialise still returns 0 and three
  // polls give three passes.
  const Case cases[] = {
      {"no instance",
       "createInstance:ZorvanInterface",
       "",
       RendererImpl::NO_INSTANCE,
       0.0,
       {},
       "Failed to create Instance of 'ZorvanInterface'\n"},
      {"instance handed out with a failure",
       "createFailedWithObject:ZorvanInterface",
       "",
       RendererImpl::NO_INSTANCE,
       0.0,
       {},
       "Failed to create Instance of 'ZorvanInterface'\n"},
      {"instance initialisation",
       "instanceInit",
       "",
       0,
       3.0,
       {{0, "Rendering started."}},
       "Failed to initialise 'ZorvanInterface'\n"},
      {"scene initialisation", "initialise", "", 7, 0.0, {{1, "The scene could not be loaded (error 7)."}}, ""},
      {"render error after 2 passes",
       "",
       "2",
       0,
       2.0,
       {{0, "Rendering started."}, {1, "Render error after 2 passes."}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded before the failure is set, so the fault meets the renderer's objects and not the
    // loading of the context.
    Reference<ZorvanContext> context = loadContext();
    testsupport::ScopedEnv fail("ZORVAN_STANDIN_FAIL", std::string(c.fail));
    testsupport::ScopedEnv errorAfter("ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::string(c.errorAfter));
    // The capture spans the construction alone, because that is where the instance is created and
    // initialised.
    testing::internal::CaptureStderr();
    Render render(context, 8, 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.standardError);
    EXPECT_EQ(render.renderer->initialise(render.root, render.renderBuffer, render.image, argumentsOf({"s.zvs"})),
              c.initialiseResult);
    render.renderer->startRendering();
    // Two polls here and one in the check make three. With an error after 2 passes they answer 1,
    // 2 and again 2.
    for (int i = 0; i < 2; ++i) render.renderer->getSamplesPerPixel();
    EXPECT_EQ(render.renderer->getSamplesPerPixel(), c.samplesAfterThreePolls);
    EXPECT_EQ(messagesOf(*render.renderer), c.messages);
    render.renderer->stopRendering();
  }
}

TEST_F(RendererTest, ToneMapperErrorsStick) {
  struct Case {
    const char* what;
    const char* fail;
    std::string error;
    size_t updateCalls;  // of the library's update slot over two updates
  };
  const Case cases[] = {
      {"creation", "createInstance:ToneMapperDLLAPI", "Failed to create Instance of 'ToneMapperDLLAPI'", 0},
      {"creation answering failure with an object", "createFailedWithObject:ToneMapperDLLAPI",
       "Failed to create Instance of 'ToneMapperDLLAPI'", 0},
      {"initialisation", "toneMapperInit", "The tone mapper could not be initialised.", 0},
      {"update", "toneMapperUpdate", "The tone-mapping settings were refused.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reference<ZorvanContext> context = loadContext();
    // Held in an optional so that the failure can be lifted halfway through, while the tone mapper
    // made under it lives on.
    std::optional<testsupport::ScopedEnv> fail(std::in_place, "ZORVAN_STANDIN_FAIL", std::string(c.fail));
    Render render(context, 8, 8);
    // An odd size with 4 bytes per pixel serves as a marker: a successful update would turn it
    // into 8 x 8 with 3 bytes.
    render.image->resize(2, 2);
    EXPECT_TRUE(render.updateToneMapper());
    fail.reset();  // the library would now succeed: the error sticks all the same
    EXPECT_TRUE(render.updateToneMapper());
    EXPECT_EQ(render.toneMapper->getErrorText().toStdString(), c.error);
    // One call in the refused-settings case, although update ran twice: once an error is held, the
    // second update returns before it reaches the library.
    EXPECT_EQ(callLog("ToneMapperDLLAPI.update").size(), c.updateCalls);
    EXPECT_EQ(render.image->getWidth(), 2u);  // left as it was
    EXPECT_EQ(render.image->getBytesPerPixel(), 4u);
  }
}

TEST_F(RendererTest, UpdateClearsThePictureAtTheSettingsSizeAndANeverEndingPassStaysUnfinished) {
  Reference<ZorvanContext> context = loadContext();
  Render render(context, 320, 240);
  render.image->resize(100, 50);
  EXPECT_EQ(render.image->getBytesPerPixel(), 4u);
  // 100 * 50 pixels at 4 bytes each make 20000. The update below changes both the size and the
  // pixel format.
  EXPECT_EQ(render.image->getBitmap().getSize(), 20000u);
  ASSERT_FALSE(render.updateToneMapper());
  EXPECT_EQ(render.image->getBytesPerPixel(), 3u);
  // A non-zero byte makes the second clearing visible; without it the image would be black whether
  // or not the update cleared it.
  render.image->getData()[5] = 9;
  ASSERT_FALSE(render.updateToneMapper());  // the same size: cleared all the same
  EXPECT_EQ(pictureOf(*render.image), std::vector<unsigned char>(320 * 240 * 3, 0));

  testsupport::ScopedEnv fail("ZORVAN_STANDIN_FAIL", std::string("tonemapNeverDone"));
  render.toneMapper->startTonemapping();
  EXPECT_FALSE(render.toneMapper->isTonemappingDone());
  EXPECT_FALSE(render.toneMapper->isTonemappingDone());
}

TEST_F(RendererTest, ThreadedLibraryRendersAndTonemapsOnItsOwnThreads) {
  // Set before the context is loaded and declared first, so it is also restored last, after the
  // renderers and the context are gone.
  testsupport::ScopedEnv threads("ZORVAN_STANDIN_THREADS", std::string("1"));
  Reference<ZorvanContext> context = loadContext();
  Render render(context, 24, 16);
  ASSERT_EQ(render.renderer->initialise(render.root, render.renderBuffer, render.image, argumentsOf({"s.zvs"})), 0);
  ASSERT_FALSE(render.updateToneMapper());
  render.renderer->startRendering();
  // The library's own thread adds the passes here, so polling only waits. There is no time limit:
  // a render that stalls hangs the test.
  while (render.renderer->getSamplesPerPixel() < 2.0) {
  }
  render.renderer->pauseRendering();
  render.renderer->resumeRendering();
  for (int pass = 0; pass < 3; ++pass) {
    // A tonemapping pass while the renderer adds passes: both take the master buffer's lock.
    render.toneMapper->startTonemapping();
    while (!render.toneMapper->isTonemappingDone()) {
    }
    // Comparable although the number of passes is unknown at this moment, because the sums are
    // divided by their weight.
    EXPECT_EQ(pictureOf(*render.image), expectedPicture(24, 16, 1, 1));
  }
  while (render.renderer->getSamplesPerPixel() < 4.0) {
  }
  render.renderer->stopRendering();
  const double samples = render.renderer->getSamplesPerPixel();
  // A second reading after the stop must match the first, which shows that the thread no longer
  // adds passes.
  EXPECT_EQ(render.renderer->getSamplesPerPixel(), samples);
  // Releasing the renderer while it runs stops and joins its thread.
  Render running(context, 8, 8);
  ASSERT_EQ(running.renderer->initialise(running.root, running.renderBuffer, running.image, argumentsOf({"s.zvs"})), 0);
  running.renderer->startRendering();
  running.renderer.reset();
  // The first renderer is still alive at this point, so the single release belongs to the one just
  // reset.
  EXPECT_EQ(callLog("ZorvanInterface.release").size(), 1u);
}

}  // namespace Zorvan
