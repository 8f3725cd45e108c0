// The steps that may take long are said on the standard error: reading a model with its size, building the scene,
// writing it. On a terminal the step in hand shows on one row once it has run a second (never wider than the
// terminal); elsewhere (a file, a pipe) steps are said only when --progress asks for them, one plain line each as
// it begins, so that a script that takes a non-empty stderr as trouble meets none in a run that went well.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TerminalScreen.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

class HostsimStepsTest : public testing::Test {
 protected:
  testsupport::ProgramRun exportSquare(std::vector<std::string> options, testsupport::Output output) const {
    std::vector<std::string> arguments = {ZV_HOSTSIM, "export", "--plugin", ZV_PLUGIN_FOLDER, "--out", out_};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(model_);
    return testsupport::runProgram(arguments, folder_.path(), folder_.path(), output);
  }

  testsupport::TemporaryFolder folder_{"zv_hostsim_steps"};
  testsupport::ScopedEnv dataHome_{"XDG_DATA_HOME", folder_ / "data"};
  // A name longer than the terminal is wide.
  const std::string model_ = folder_.write(std::string(60, 's') + ".obj", kSquare);
  const std::string out_ = folder_ / "out";
  const std::string scene_ = out_ + "/" + std::string(60, 's') + ".zvs";
};

TEST_F(HostsimStepsTest, ElsewhereThanOnATerminalStepsAreSaidOnlyWhenAskedFor) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string err;
  };
  const Case cases[] = {
      {"without --progress", {}, ""},
      {"with --progress",
       {"--progress"},
       "Reading the model '" + model_ + "' (42 bytes)...\nBuilding the scene '" + scene_ +
           "'...\nWriting the scene and its mesh files...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testsupport::ProgramRun run = exportSquare(c.options, testsupport::Output::file);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_THAT(run.out, HasSubstr("Exported the models in "));
  }
}

TEST_F(HostsimStepsTest, OnATerminalNoStepLineIsWiderThanItsRow) {
  const testsupport::ProgramRun run = exportSquare({}, testsupport::Output::terminal);
  EXPECT_EQ(run.status, 0) << run.err;
  // Whether a step of this small export runs a second depends on the machine; whatever shows keeps to its row
  // (the terminal gives each line end as "\r\n").
  const testsupport::TerminalScreen shown = testsupport::drawOnTerminal(run.err, testsupport::kTerminalColumns);
  EXPECT_EQ(shown.wraps, 0u) << run.err;
  for (const std::string& row : shown.rows) EXPECT_THAT(row, Not(HasSubstr("hostsim:"))) << run.err;
  EXPECT_THAT(run.out, Not(HasSubstr("\x1b")));
  EXPECT_THAT(run.out, HasSubstr("Exported the models in "));
}

}  // namespace
