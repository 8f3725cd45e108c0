/*
 * Takes one scene file to a PNG: load and finalise the scene, settle the picture size, build the
 * preview, check its span, then render and write. A failure at an earlier step leaves before
 * writePng is called. Loader errors are turned into std::runtime_error, so a caller needs to know
 * only the standard exceptions.
 */
#include "platform/renderer-app/ScenePicture.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "platform/preview/PngFile.h"
#include "platform/preview/PreviewRenderer.h"
#include "platform/preview/PreviewSceneBuilder.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/WholeSceneLoader.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/files/FileUtils.h"

namespace RendererApp {

namespace {

constexpr uint32_t kDefaultWidth = 640;
constexpr uint32_t kDefaultHeight = 480;
// Larger pictures than this are drawn at this size at most on each side.
constexpr uint32_t kMaxSide = 16384;

Reference<Zorvan::SceneNodeRoot> loadScene(const std::string& scenePath, const std::string& settingsDirectory) {
  try {
    Zorvan::SceneParserContext context;
    const Zorvan::String path(scenePath);
    // The scene's own folder is listed before the settings folder.
    Reference<Zorvan::SceneNodeRoot> root = Zorvan::SceneParser::loadScene(
        context, path, {Zorvan::String(FileUtils::getDirectory(scenePath)), Zorvan::String(settingsDirectory)},
        Zorvan::String());
    root->finalise(path);
    return root;
  } catch (const Zorvan::SceneParserExcep& e) {
    // The loader's exceptions carry their text in a message member of its own string type, so it
    // is converted here; main prints what().
    throw std::runtime_error(e.message.toStdString());
  } catch (const Zorvan::ZorvanException& e) {
    throw std::runtime_error(e.message.toStdString());
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  } catch (...) {
    throw std::runtime_error("An unhandled error has occured while loading '" + scenePath + "'.");
  }
}

}  // namespace

uint32_t previewSamples(int64_t haltSpp) {
  if (haltSpp < 1) return kDefaultSamples;
  // The minimum is taken in 64 bits, before the cast: 4294967297 gives 16, where casting first
  // would wrap it to 1.
  return static_cast<uint32_t>(std::min<int64_t>(haltSpp, kMaxSamples));
}

std::string picturePath(const std::string& scenePath, const std::string& outputPath) {
  const std::string suffix = ".png";
  if (!outputPath.empty()) {
    // The size test must come first: for a path shorter than four characters the subtraction would
    // wrap, and compare would throw std::out_of_range.
    const bool hasSuffix =
        outputPath.size() >= suffix.size() && outputPath.compare(outputPath.size() - suffix.size(), 4, suffix) == 0;
    return hasSuffix ? outputPath : outputPath + suffix;
  }
  const size_t slash = scenePath.rfind('/');
  const size_t dot = scenePath.rfind('.');
  // A dot counts only inside the last path part and not as its first character after a slash.
  // "/a/room.v2.zvs" gives "/a/room.v2.png", "/a.b/room" gives "/a.b/room.png", and "/a/.room"
  // gives "/a/.room.png".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? scenePath.substr(0, dot) : scenePath) + suffix;
}

void drawScene(const std::string& scenePath, const std::string& settingsDirectory, const std::string& pngPath,
               uint32_t samples) {
  const Reference<Zorvan::SceneNodeRoot> root = loadScene(scenePath, settingsDirectory);
  uint32_t width = kDefaultWidth, height = kDefaultHeight;
  Preview::pictureSizeOf(*root, width, height);
  // The limits apply before buildPreviewScene, because the scene, the rendered samples and the PNG
  // must all use the same size.
  width = std::min(width, kMaxSide);
  height = std::min(height, kMaxSide);
  const Preview::PreviewRenderer renderer(Preview::buildPreviewScene(*root, width, height));
  // The preview meets its rays in 32-bit floats, where a product of three lengths of a scene this large (past the
  // cube root of the largest float) overflows: every ray would miss, and an empty picture would pass for the scene.
  constexpr double kLargestSpan = 6.9e12;
  // Written as a negated comparison so that a NaN span is refused too. At the limit, 6.9e12 cubed
  // is about 3.29e38, just under the largest float of about 3.40e38.
  if (!(renderer.span() <= kLargestSpan)) {
    char span[32];
    std::snprintf(span, sizeof span, "%.3g", renderer.span());
    throw std::runtime_error("The scene '" + scenePath + "' spans " + span +
                             " units, more than the preview draws (about 7e12, where its 32-bit arithmetic "
                             "overflows): no picture is drawn; scale the models down.");
  }
  // hardware_concurrency may answer 0 when the count is unknown; the lower bound still gives one
  // thread.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  Preview::writePng(pngPath, Preview::toRgbPicture(renderer.renderPicture(samples, threads), width, height));
}

}  // namespace RendererApp
