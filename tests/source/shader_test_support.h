// Fixture of the material and shader suites: a fresh host whose plug-in folder is the built one (its res
// folder holds the descriptions and the string table), with the custom material and the five ZSL shaders
// registered, and helpers that make materials and shaders in the host's document.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseShader.h"
#include "platform/host/Description.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/ZslBlendShader.h"
#include "source/shader/ZslGradientShader.h"
#include "source/shader/ZslNoiseShader.h"
#include "source/shader/ZslNormalShader.h"
#include "source/shader/ZslShader.h"

namespace shadertest {

class ShaderPluginTest : public testing::Test {
 protected:
  ShaderPluginTest() {
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    resource.Init();
    EXPECT_TRUE(registerZslShader());
    EXPECT_TRUE(registerCustomZorvanMaterial());
    EXPECT_TRUE(registerZslNoiseShader());
    EXPECT_TRUE(registerZslBlendShader());
    EXPECT_TRUE(registerZslGradientShader());
    EXPECT_TRUE(registerZslNormalShader());
  }
  ~ShaderPluginTest() override {
    resource.Free();
    gPluginPath = Filename();
  }

  BaseDocument* doc() { return host_.document(); }

  // A new custom material (or a material of another type) in the document.
  BaseMaterial* material(LONG type = ID_CUSTOM_ZORVAN_MATERIAL) {
    BaseMaterial* mat = BaseMaterial::Alloc(type);
    doc()->InsertMaterial(mat);
    return mat;
  }

  // A new shader in the shader list of owner (a material or a shader); in no list when owner is null.
  BaseShader* shader(LONG type, BaseList2D* owner) {
    BaseShader* s = BaseShader::Alloc(type);
    if (owner) owner->InsertShader(s);
    return s;
  }

  // A new shader in the material's shader list, linked in the material's parameter linkId.
  BaseShader* linkedShader(BaseMaterial* mat, LONG linkId, LONG type) {
    BaseShader* s = shader(type, mat);
    mat->GetDataInstance()->SetLink(linkId, s);
    return s;
  }

  template <class T>
  static T* data(BaseShader* s) {
    return static_cast<T*>(s->GetNodeData());
  }

  HostHarness host_;
};

inline std::string utf8(const String& s) { return toStdString(s); }

}  // namespace shadertest
