// The steps that may take long are said before they start, on the standard error: reading a model with its size,
// building the scene, writing it. On a terminal each step's line is written over in place while the step lasts;
// elsewhere the lines are plain, one each, with nothing else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

class HostsimStepsTest : public testing::Test {
 protected:
  testsupport::ProgramRun exportSquare(testsupport::Output output) const {
    return testsupport::runProgram(
        {ZV_HOSTSIM, "export", "--plugin", ZV_PLUGIN_FOLDER, "--out", folder_ / "out", folder_ / "square.obj"},
        folder_.path(), folder_.path(), output);
  }

  testsupport::TemporaryFolder folder_{"zv_hostsim_steps"};
  testsupport::ScopedEnv dataHome_{"XDG_DATA_HOME", folder_ / "data"};
  const std::string model_ = folder_.write("square.obj", kSquare);
  const std::string scene_ = folder_ / "out/square.zvs";
};

TEST_F(HostsimStepsTest, StepLinesArePlainWhenTheStandardErrorIsNoTerminal) {
  const testsupport::ProgramRun run = exportSquare(testsupport::Output::file);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Reading the model '" + model_ + "' (42 bytes)...\nBuilding the scene '" + scene_ +
                         "'...\nWriting the scene and its mesh files...\n");
  EXPECT_THAT(run.out, HasSubstr("Exported the models in "));
}

TEST_F(HostsimStepsTest, OnATerminalEachStepLineIsWrittenOverInPlace) {
  const testsupport::ProgramRun run = exportSquare(testsupport::Output::terminal);
  EXPECT_EQ(run.status, 0) << run.err;
  // Each step goes back to the line's start and clears it, the open line counting the step's seconds; a step
  // ends its line when the next one (or the end) comes. The terminal gives each line end as "\r\n".
  const std::string open = "\r\x1b[K";
  EXPECT_THAT(run.err, HasSubstr(open + "Reading the model '" + model_ + "' (42 bytes)..."));
  EXPECT_THAT(run.err, HasSubstr(open + "Building the scene '" + scene_ + "'..."));
  EXPECT_THAT(run.err, HasSubstr(open + "Writing the scene and its mesh files..."));
  EXPECT_EQ(run.err.substr(run.err.size() - 2), "\r\n");
  EXPECT_THAT(run.out, Not(HasSubstr("\x1b")));
}

}  // namespace
