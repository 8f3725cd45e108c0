// What the suites that drive the stand-in renderer library share: a private SDK folder holding the stand-in
// under the full edition's name, its call log, the library's control variables cleared for each test, and a
// context loaded from that folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sdk/render/ZorvanContext.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class StandinLibraryTest : public testing::Test {
 protected:
  StandinLibraryTest() {
    std::filesystem::create_directory(sdkDir_);
    std::filesystem::copy_file(ZV_RENDERER_SDK_STANDIN, sdkDir_ + "/zorvan_sdk.so");
  }

  // A context on the private SDK folder; the log starts empty after it.
  Reference<ZorvanContext> loadContext() {
    Reference<ZorvanContext> context(new ZorvanContext());
    String errorText;
    EXPECT_EQ(context->initialise(String(sdkDir_), String(root_ + "/appdata"), errorText), ZorvanContext::INIT_OK)
        << errorText.toStdString();
    clearLog();
    return context;
  }

  std::vector<std::string> callLog() const { return testsupport::readLines(logPath_); }
  // The logged lines that start with prefix, in order.
  std::vector<std::string> callLog(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : callLog())
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  void clearLog() { std::filesystem::remove(logPath_); }

  testsupport::TemporaryFolder folder_{"zv_standin_library"};
  const std::string root_ = folder_.path();
  const std::string sdkDir_ = folder_ / "zorvan";
  const std::string logPath_ = folder_ / "calls.log";
  testsupport::ScopedEnv log_{"ZORVAN_STANDIN_LOG", logPath_};
  testsupport::ScopedEnv fail_{"ZORVAN_STANDIN_FAIL", std::nullopt};
  testsupport::ScopedEnv threads_{"ZORVAN_STANDIN_THREADS", std::nullopt};
  testsupport::ScopedEnv picture_{"ZORVAN_STANDIN_PICTURE", std::nullopt};
  testsupport::ScopedEnv errorAfter_{"ZORVAN_STANDIN_RENDER_ERROR_AFTER", std::nullopt};
  testsupport::ScopedEnv devices_{"ZORVAN_STANDIN_GPU_DEVICES", std::nullopt};
};

}  // namespace Zorvan
