// The pictures hostsim waits for after a quick render: where the stand-in renderer application draws them for
// the argument vector the plug-in launched it with.
#include "tools/hostsim/RendererWait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TemporaryFolder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(RendererWaitTest, PicturesOfASceneAndOfARenderQueue) {
  testsupport::TemporaryFolder folder("zv_renderer_wait");
  const std::string queue =
      folder.write("q.zvq",
                   "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\" ?>\n<render_queue>\n"
                   "    <item>\n        <scene_path>" +
                       folder / "q_frame000001.zvs" +
                       "</scene_path>\n    </item>\n"
                       "    <item>\n        <scene_path>q_frame000002.zvs</scene_path>\n"
                       "        <output_path>" +
                       folder / "out/q_frame000002" +
                       "</output_path>\n    </item>\n"
                       "</render_queue>\n");
  EXPECT_THAT(picturesAskedFor({"Zorvan", "/s/a.zvs", "-seed", "5"}), ElementsAre("/s/a.png"));
  EXPECT_THAT(picturesAskedFor({"Zorvan", "/s/a.zvs", "-seed", "5", "-o", "/p/x.png"}), ElementsAre("/p/x.png"));
  EXPECT_THAT(picturesAskedFor({"Zorvan", queue, "-seed", "5"}),
              ElementsAre(folder / "q_frame000001.png", folder / "out/q_frame000002.png"));
  // Nothing to wait for: no scene, the packing tool, a queue that cannot be read.
  EXPECT_THAT(picturesAskedFor({"Zorvan"}), IsEmpty());
  EXPECT_THAT(picturesAskedFor({"Zorvan", "--pack", "a", "b"}), IsEmpty());
  EXPECT_THAT(picturesAskedFor({"Zorvan", folder / "missing.zvq"}), IsEmpty());
}

}  // namespace
