// Long runs of model elements are formatted on several threads: the scene text is the same, byte for byte, as
// writing every node in turn, and a node that cannot be written fails the scene as it would alone.
#include "sdk/scene/ModelRunWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/material/Rotation.h"
#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/IESProfile.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/FailureText.h"
#include "utils/streams/BufferOStream.h"

namespace Zorvan {
namespace {

// Models that differ in every element they write: names that need escaping or CDATA, rotations, several
// keyframes, bound and unbound materials, IES profiles and emission scales on some.
Reference<SceneNodeModel> model(uint32_t i, const Reference<SceneNodeMaterial>& shared) {
  Reference<SceneNodeModel> node(new SceneNodeModel());
  node->setUID(100 + i);
  const char* names[] = {"Chair", "a < b & c", " padded ", "Tisch \xC3\xA4", ""};
  node->setName(String(names[i % 5]) + String(std::to_string(i)));
  node->geometry_uid = 7;
  node->scale = 1.0 + i * 0.001;
  node->invisible_to_camera = i % 7 == 0;
  node->rotation = Reference<Rotation>(new MatrixRotation(1, 0, 0, 0, i * 0.5, 0, 0, 0, 1.0 / (i + 1)));
  for (uint32_t k = 0; k <= i % 3; ++k)
    node->keyframes.push_back(KeyFrame{Vec3d{i * 1.25, -double(k), 1e-7 * i}, 0.1 * k, Vec3d{0, 1, 0}, 0.3 * i});
  if (i % 2)
    node->materials.push_back(shared);
  else
    node->material_uids.push_back(50 + i % 4);
  if (i % 11 == 0) {
    Reference<IESProfile> profile(new IESProfile());
    profile->setMaterialUID(51);
    profile->path = String("ies/lamp") + String(std::to_string(i % 3)) + String(".ies");
    node->ies_profiles.push_back(profile);
  }
  if (i % 13 == 0) {
    Reference<EmissionScale> scale(new EmissionScale());
    scale->measure = static_cast<int32_t>(i % 5);
    scale->value = i / 3.0;
    scale->setMaterial(shared);
    node->emission_scales.push_back(scale);
  }
  return node;
}

// A scene of a camera, a material, and three runs of models (long, short, long) parted by one more camera.
Reference<SceneNodeRoot> scene(uint32_t firstRun, uint32_t shortRun, uint32_t lastRun) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<SceneNodeMaterial> material(new SceneNodeMaterial());
  material->setUID(3);
  root->addChild(Reference<SceneNode>(new SceneNodeCamera()));
  root->addChild(material);
  uint32_t i = 0;
  for (uint32_t n = 0; n < firstRun; ++n) root->addChild(model(i++, material));
  Reference<SceneNodeCamera> second(new SceneNodeCamera());
  second->setUID(2);
  root->addChild(second);
  for (uint32_t n = 0; n < shortRun; ++n) root->addChild(model(i++, material));
  root->addChild(Reference<SceneNode>(new SceneNodeCamera()));
  for (uint32_t n = 0; n < lastRun; ++n) root->addChild(model(i++, material));
  return root;
}

WriteOptions options() {
  WriteOptions given;
  given.sceneDirectory = String("/scenes");
  given.absolutePaths = true;
  return given;
}

// The scene written node after node on this thread.
std::string nodeByNode(const SceneNodeRoot& root) {
  BufferOStream stream;
  writeOpenTag(stream, 0, "scene");
  const Vector<Reference<SceneNode>>& children = root.getChildren();
  for (uint64_t i = 0; i < children.size(); ++i) {
    children[i]->writeXML(stream, 1, options());
    if (i + 1 < children.size()) stream.append('\n');
  }
  writeCloseTag(stream, 0, "scene");
  return std::string(stream.data(), stream.size());
}

std::string written(const SceneNodeRoot& root) {
  BufferOStream stream;
  root.writeXML(stream, 0, options());
  return std::string(stream.data(), stream.size());
}

TEST(ModelRunWriter, TheSameTextAsNodeByNode) {
  struct Case {
    uint32_t first, short_run, last;
  };
  // Runs below and above the length that takes threads, the last model last in the scene or not; a shorter
  // threaded run after a longer one; a run that ends where one of the writer's blocks of nodes ends (the first
  // blocks of a run are 256, 512, 1024 nodes, the others 2048).
  const Case cases[] = {{10, 3, 0},
                        {minThreadedModelRun, 5, minThreadedModelRun - 1},
                        {9000, 1, 5000},
                        {minThreadedModelRun, 0, 0},
                        {5888, 2, 0}};
  for (const Case& c : cases) {
    const Reference<SceneNodeRoot> root = scene(c.first, c.short_run, c.last);
    const std::string expected = nodeByNode(*root);
    EXPECT_EQ(written(*root), expected) << c.first << " " << c.short_run << " " << c.last;
  }
}

TEST(ModelRunWriter, EveryWorkerCountGivesTheSameRun) {
  // Children: a camera, a material, then the run of 9000 models from index 2, ended by a camera.
  const Reference<SceneNodeRoot> root = scene(9000, 3, 0);
  const Vector<Reference<SceneNode>>& children = root->getChildren();
  BufferOStream expected;
  for (uint64_t i = 2; i < 9002; ++i) {
    children[i]->writeXML(expected, 1, options());
    expected.append('\n');
  }
  // None and one: the calling thread alone; more than the writer ever starts: its most.
  for (const unsigned workers : {0u, 1u, 2u, 5u, 64u}) {
    BufferOStream stream;
    EXPECT_EQ(writeModelRun(children, 2, stream, 1, options(), workers), 9002u) << workers;
    EXPECT_EQ(std::string(stream.data(), stream.size()), std::string(expected.data(), expected.size())) << workers;
  }
}

TEST(ModelRunWriter, ANodeLongerThanABlockUsuallyTakesIsWrittenWhole) {
  const Reference<SceneNodeRoot> root = scene(9000, 0, 0);
  // Three megabytes of name in the middle of a block, and one in the last block.
  for (const uint64_t index : {3000u, 8990u})
    root->getChildren()[index]->setName(String(std::string(3u << 20, static_cast<char>('a' + index % 7))));
  EXPECT_EQ(written(*root), nodeByNode(*root));
}

TEST(ModelRunWriter, TheFirstNodeThatCannotBeWrittenFailsTheScene) {
  // Models without a rotation cannot be written; the first in the scene is the one named, also when the threads
  // of an earlier run reached it first.
  struct Case {
    uint32_t first, short_run, last;
    std::vector<uint64_t> broken;  // indices among the children
  };
  // Children: a camera, a material, the first run from index 2, a camera, the short run, a camera, the last run.
  // In the last two cases the threads of the first run (ending at 4098) reach the broken model at 7000 first.
  const Case cases[] = {
      {9000, 0, 0, {6001, 2503}},
      {minThreadedModelRun, 2, 9000, {7000}},
      {minThreadedModelRun, 2, 9000, {7000, 4100}},
  };
  for (const Case& c : cases) {
    const Reference<SceneNodeRoot> root = scene(c.first, c.short_run, c.last);
    for (const uint64_t index : c.broken) {
      auto* broken = dynamic_cast<SceneNodeModel*>(root->getChildren()[index].get());
      ASSERT_NE(broken, nullptr) << index;
      broken->rotation = Reference<Rotation>();
    }
    const SceneNode& named = *root->getChildren()[*std::min_element(c.broken.begin(), c.broken.end())];
    const std::string message = testsupport::failureText<ZorvanException>([&] { written(*root); });
    EXPECT_EQ(message, "While processing node '" + named.getName().toStdString() + "', UID " +
                           std::to_string(named.getUID()) + ":  rotation was NULL");
  }
}

// A stream that fails (as a full disk would) at its failAt-th block of text, after taking the ones before.
class FailingStream : public BufferOStream {
 public:
  explicit FailingStream(unsigned failAt) : failAt_(failAt) {}
  void appendBlock(const char* bytes, size_t count) override {
    if (++blocks_ == failAt_) throw std::runtime_error("No space left on device");
    BufferOStream::appendBlock(bytes, count);
  }
  unsigned blocks() const { return blocks_; }

 private:
  const unsigned failAt_;
  unsigned blocks_ = 0;
};

TEST(ModelRunWriter, AStreamThatFailsStopsTheRunWithItsFailure) {
  // Children: a camera, a material, then the run of 9000 models from index 2 (several blocks of nodes).
  const Reference<SceneNodeRoot> root = scene(9000, 0, 0);
  const Vector<Reference<SceneNode>>& children = root->getChildren();
  BufferOStream expected;
  for (uint64_t i = 2; i < children.size(); ++i) {
    children[i]->writeXML(expected, 1, options());
    if (i + 1 < children.size()) expected.append('\n');
  }
  const std::string whole(expected.data(), expected.size());
  // The first block, one in the middle and the last; with workers that find every slot taken while the stream
  // is held up.
  for (const unsigned failAt : {1u, 3u, 7u}) {
    for (const unsigned workers : {3u, 64u}) {
      FailingStream stream(failAt);
      const std::string message = testsupport::failureText<std::runtime_error>(
          [&] { writeModelRun(children, 2, stream, 1, options(), workers); });
      EXPECT_EQ(message, "No space left on device") << failAt << " " << workers;
      // Nothing is written after the failing block, and what went before is the run's start, in order.
      EXPECT_EQ(stream.blocks(), failAt) << failAt << " " << workers;
      const std::string written(stream.data(), stream.size());
      EXPECT_EQ(whole.substr(0, written.size()), written) << failAt << " " << workers;
      EXPECT_EQ(written.empty(), failAt == 1) << failAt << " " << workers;
    }
  }
}

}  // namespace
}  // namespace Zorvan
