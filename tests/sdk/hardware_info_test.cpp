// The GPU device query through Zorvan::HardwareInfo, against the stand-in library in the plug-in folder with the
// device lists a test chooses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "sdk/render/GpuDeviceInfo.h"
#include "sdk/render/HardwareInfo.h"
#include "sdk/render/ZorvanContext.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"
#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;
using Zorvan::HardwareInfo;
using Zorvan::String;
using Zorvan::ZorvanContext;

namespace {

GpuDeviceInfo device(const char* name, int32_t kind) {
  GpuDeviceInfo info;
  info.name = String(name);
  info.kind = kind;
  return info;
}

class HardwareInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    logPath_ = root_ + "/calls.log";
    setenv("ZORVAN_STANDIN_LOG", logPath_.c_str(), 1);
    unsetenv("ZORVAN_STANDIN_FAIL");
    unsetenv("ZORVAN_STANDIN_GPU_DEVICES");
    context_ = new ZorvanContext();
    String errorText;
    const std::string sdkDir = fs::path(ZV_RENDERER_SDK_STANDIN).parent_path().string();
    ASSERT_EQ(context_->initialise(String(sdkDir), String(root_), errorText), ZorvanContext::INIT_OK)
        << errorText.toStdString();
  }
  // The context goes first, so that the library shuts down in the environment it was started in.
  // The temporary folder is a member and outlives this step, so the log's folder still exists
  // then.
  void TearDown() override {
    context_.reset();
    unsetenv("ZORVAN_STANDIN_LOG");
    unsetenv("ZORVAN_STANDIN_FAIL");
    unsetenv("ZORVAN_STANDIN_GPU_DEVICES");
  }

  std::vector<std::string> callLog() const { return testsupport::readLines(logPath_); }

  // What the plug-in start does: query once, replace the whole list by copies, then let go of the library's
  // list and of the query while the context still stands.
  Zorvan::Vector<GpuDeviceInfo> queryIntoList(bool& answered) {
    Zorvan::Vector<GpuDeviceInfo> devices;
    // Twelve default records mark an untouched list: a query without an answer leaves size 12,
    // while an answered one replaces them with however many devices came back.
    devices.resize(12);
    Reference<HardwareInfo> hardwareInfo(new HardwareInfo(context_));
    // Declared after hardwareInfo, so it is destroyed first and the list is released before the
    // object that produced it. The call-log test checks this order.
    LibraryReference<GpuDeviceList> list = hardwareInfo->queryGpuDevices();
    answered = !list.isNull();
    if (list) {
      // The only reference is the one held here, so leaving the function frees the library's list.
      EXPECT_EQ(list.getHead()->refCount, 1);
      EXPECT_GE(list->devices.capacity(), list->devices.size());
      devices = list->devices;
    }
    return devices;
  }

  testsupport::TemporaryFolder folder_{"zv_hardware_info"};
  // Initialised from folder_.path(), so it has to stay declared after folder_.
  const std::string root_ = folder_.path();
  std::string logPath_;
  Reference<ZorvanContext> context_;
};

struct DeviceCase {
  std::optional<const char*> setting;
  std::vector<GpuDeviceInfo> expected;
};

TEST_F(HardwareInfoTest, ReportsTheConfiguredDevicesInTheLibrarysOrder) {
  // Only the first colon of an entry divides kind from name, so "7:Name: with colon and  spaces"
  // keeps its second colon and the double space. A semicolon or a line break separates entries,
  // and one at the end adds no device.
  const DeviceCase cases[] = {
      {std::nullopt, {device("Standin CUDA Device", 1), device("Standin OpenCL Device", 2)}},
      {"", {}},
      {"1:GeForce GTX 980;2:Radeon Pro 580", {device("GeForce GTX 980", 1), device("Radeon Pro 580", 2)}},
      {"7:Name: with colon and  spaces\n-3:", {device("Name: with colon and  spaces", 7), device("", -3)}},
      {"2:Radeon \xC3\xA9 UTF-8;", {device("Radeon \xC3\xA9 UTF-8", 2)}},
  };
  for (const DeviceCase& devices : cases) {
    SCOPED_TRACE(devices.setting ? *devices.setting : "(unset)");
    if (devices.setting)
      setenv("ZORVAN_STANDIN_GPU_DEVICES", *devices.setting, 1);
    else
      unsetenv("ZORVAN_STANDIN_GPU_DEVICES");
    bool answered = false;
    // The copies outlive the library's list, which is freed by now.
    const Zorvan::Vector<GpuDeviceInfo> list = queryIntoList(answered);
    EXPECT_TRUE(answered);
    // The loop below indexes expected by the size of list, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(list.size(), devices.expected.size());
    for (uint64_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].name.toStdString(), devices.expected[i].name.toStdString()) << i;
      EXPECT_EQ(list[i].kind, devices.expected[i].kind) << i;
    }
  }
}

TEST_F(HardwareInfoTest, OneQueryMakesTheseCallsAndReleasesEverythingBeforeShutdown) {
  // Four entries, two of them usable: "x" is not a number and "no colon" has no separator, so both
  // are logged as ignored and A and B remain.
  setenv("ZORVAN_STANDIN_GPU_DEVICES", "1:A;x:not a kind;no colon;2:B", 1);
  bool answered = false;
  EXPECT_EQ(queryIntoList(answered).size(), 2u);
  // Dropping the context before the log is read puts the shutdown line into it.
  context_.reset();
  const std::string sdkDir = fs::path(ZV_RENDERER_SDK_STANDIN).parent_path().string();
  EXPECT_EQ(callLog(), (std::vector<std::string>{
                           "zorvanGlobalLibraryInit sdkDirectory=" + sdkDir,
                           "zorvanCreateInstance name=HardwareInfoDLLAPI result=0",
                           "ignored device entry 'x:not a kind'",
                           "ignored device entry 'no colon'",
                           "HardwareInfoDLLAPI.queryGpuDevices devices=2",
                           "GpuDeviceList.release devices=2",
                           "HardwareInfoDLLAPI.release",
                           "zorvanGlobalLibraryShutdown",
                       }));
}

TEST_F(HardwareInfoTest, AFailedCreationOrQueryGivesNoListAndCallsNothingMore) {
  for (const char* failure : {"createInstance", "createFailedWithObject:HardwareInfoDLLAPI", "queryGpuDevices"}) {
    SCOPED_TRACE(failure);
    setenv("ZORVAN_STANDIN_FAIL", failure, 1);
    // A fresh log for each failure, so that a pass is judged by its own lines alone.
    fs::remove(logPath_);
    // Starts as true, so the false expected below must have been written by the query.
    bool answered = true;
    EXPECT_EQ(queryIntoList(answered).size(), 12u);
    EXPECT_FALSE(answered);
    for (const std::string& line : callLog()) EXPECT_EQ(line.find("GpuDeviceList"), std::string::npos);
  }
}

TEST_F(HardwareInfoTest, AContextWithoutALibraryGivesNoList) {
  // This replaces the working context from SetUp. The temporary folder passed as the SDK directory
  // holds no library, hence the not-found result.
  context_ = new ZorvanContext();
  String errorText;
  ASSERT_EQ(context_->initialise(String(root_), String(root_), errorText), ZorvanContext::INIT_LIBRARY_NOT_FOUND);
  bool answered = true;
  EXPECT_EQ(queryIntoList(answered).size(), 12u);
  EXPECT_FALSE(answered);
}

TEST(GpuDeviceRecordTest, TheDeviceArrayIsTheLibrarysArrayRecord) {
  Zorvan::Vector<GpuDeviceInfo> devices;
  devices.push_back(device("GeForce", 1));
  devices.push_back(device("Radeon", 2));
  // Three 64-bit words are expected: data pointer, size and capacity, in that order. A change to
  // the layout of the vector breaks this test.
  uint64_t record[3];
  std::memcpy(record, static_cast<const void*>(&devices), sizeof(record));
  EXPECT_EQ(record[0], reinterpret_cast<uint64_t>(devices.data()));
  EXPECT_EQ(record[1], 2u);
  EXPECT_EQ(record[2], devices.capacity());

  // Consecutive 32-byte records: name record, then the kind at offset 24.
  const auto* bytes = reinterpret_cast<const unsigned char*>(devices.data());
  int32_t kind = 0;
  // Byte 32 + 24 = 56 is the kind of the second record, which is 2 for "Radeon".
  std::memcpy(&kind, bytes + 32 + 24, sizeof(kind));
  EXPECT_EQ(kind, 2);
  uint64_t nameSize = 0;
  // Byte 32 + 8 = 40 is the second word of the second name record, its length: 6 for "Radeon".
  std::memcpy(&nameSize, bytes + 32 + 8, sizeof(nameSize));
  EXPECT_EQ(nameSize, 6u);
}

}  // namespace
