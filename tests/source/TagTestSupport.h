// Helpers of the tag and object suites: a fresh host whose plug-in folder is the built one (or a private copy
// of it, for suites that let the plug-in write into its folder), the plug-in's resources loaded, and readable
// forms of settings containers and of what a description hides.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/DataTypes.h"
#include "platform/host/Description.h"
#include "platform/host/GeResource.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "tests/source/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace tagtest {

inline std::string realText(Real v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, end);
}

// One line per entry, in the container's order: the id, the kind of value and the value.
inline std::vector<std::string> containerLines(const BaseContainer& bc) {
  std::vector<std::string> lines;
  for (LONG i = 0; i < bc.GetEntryCount(); ++i) {
    const GeData& d = *bc.GetIndexData(i);
    std::string line = std::to_string(bc.GetIndexId(i));
    switch (d.GetType()) {
      case DA_LONG:
        line += " long " + std::to_string(d.GetLong());
        break;
      case DA_REAL:
        line += " real " + realText(d.GetReal());
        break;
      case DA_VECTOR: {
        Vector v = d.GetVector();
        line += " vector " + realText(v.x) + " " + realText(v.y) + " " + realText(v.z);
        break;
      }
      case DA_STRING:
        line += " string \"" + ToUtf8(d.GetString()) + "\"";
        break;
      case DA_FILENAME:
        line += " filename \"" + ToUtf8(d.GetFilename().GetString()) + "\"";
        break;
      default:
        line += " type " + std::to_string(d.GetType());
        break;
    }
    lines.push_back(line);
  }
  return lines;
}

// The ids of the elements the description hides, in the description's order.
inline std::vector<LONG> hiddenElements(const Description& description) {
  std::vector<LONG> ids;
  for (const DescriptionElement& e : description.HostElements())
    if (e.settings.GetBool(DESC_HIDE)) ids.push_back(e.id[0].id);
  return ids;
}

// A fresh host with the plug-in's folder and resources. With a private copy, the copy lies in a temporary
// folder that goes at the end.
class TagPluginTest : public testing::Test {
 protected:
  explicit TagPluginTest(bool privateCopy = false) {
    std::string folder = ZV_PLUGIN_FOLDER;
    if (privateCopy) {
      copy_ = std::make_unique<testsupport::TemporaryFolder>("zv_tags");
      folder = *copy_ / "plugin";
      plugintest::copyTree(ZV_PLUGIN_FOLDER, folder);
    }
    pluginFolder_ = folder;
    gPluginPath = Filename(toHostString(folder));
    resource.Init();
  }
  ~TagPluginTest() override {
    resource.Free();
    gPluginPath = Filename();
  }

  BaseDocument* doc() { return host_.document(); }
  const std::string& pluginFolder() const { return pluginFolder_; }

  // The node's description as the host's attribute manager asks for it.
  Description describe(BaseList2D* node) {
    Description d;
    EXPECT_TRUE(host_.describe(node, d));
    return d;
  }

  HostHarness host_;

 private:
  std::unique_ptr<testsupport::TemporaryFolder> copy_;
  std::string pluginFolder_;
};

}  // namespace tagtest
