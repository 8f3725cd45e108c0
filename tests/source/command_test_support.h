// Fixture of the command suites: the plug-in's material, shaders and commands registered in a fresh host, and
// helpers that build small documents of polygon objects, texture tags and materials and read them back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/AtomArray.h"
#include "platform/host/BaseObject.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/TextureTag.h"
#include "source/command/BakeZorvanMaterialCommand.h"
#include "source/command/ConvertMatsCommand.h"
#include "source/command/CreateInstancesCommand.h"
#include "source/command/GenerateUVWTagCommand.h"
#include "source/command/MyAboutCommand.h"
#include "source/command/NewZorvanMatCommand.h"
#include "source/object/ZorvanInstanceObject.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/shader_test_support.h"

namespace commandtest {

class CommandTest : public shadertest::ShaderPluginTest {
 protected:
  CommandTest() {
    EXPECT_TRUE(registerZorvanInstanceObject());
    EXPECT_TRUE(registerGenerateUVWTagCommand());
    EXPECT_TRUE(registerBakeZorvanMaterialCommand());
    EXPECT_TRUE(registerMyAboutCommand());
    EXPECT_TRUE(registerConvertMatsCommand());
    EXPECT_TRUE(registerCreateInstancesCommand());
    EXPECT_TRUE(registerNewZorvanMatCommand());
  }

  // A one-quad polygon object (the unit square from 0 to 1 in x and y) at the top of the document, after pred.
  PolygonObject* quad(const char* name, BaseObject* pred = nullptr) {
    PolygonObject* op = geometrytest::makeQuad(name);
    doc()->InsertObject(op, nullptr, pred);
    return op;
  }

  // A texture tag on the object (after its last tag) using the material.
  TextureTag* textureTag(BaseObject* op, BaseMaterial* mat) {
    BaseTag* last = op->GetFirstTag();
    while (last && last->GetNext()) last = last->GetNext();
    auto* tag = static_cast<TextureTag*>(op->MakeTag(Ttexture, last));
    tag->SetMaterial(mat);
    return tag;
  }

  BaseMaterial* namedMaterial(const char* name, LONG type) {
    BaseMaterial* mat = material(type);
    mat->SetName(name);
    return mat;
  }

  static std::vector<std::string> names(BaseList2D* first) {
    std::vector<std::string> out;
    for (BaseList2D* n = first; n; n = n->GetNext()) out.push_back(shadertest::utf8(n->GetName()));
    return out;
  }

  // The document's materials as "name type".
  std::vector<std::string> materials() {
    std::vector<std::string> out;
    for (BaseMaterial* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
      out.push_back(shadertest::utf8(m->GetName()) + " " + std::to_string(m->GetType()));
    return out;
  }

  // The undo entries of the document's closed steps as "type name".
  std::vector<std::vector<std::string>> undoSteps() {
    std::vector<std::vector<std::string>> out;
    for (const auto& step : doc()->HostUndoSteps()) {
      std::vector<std::string> entries;
      for (const auto& e : step)
        entries.push_back(std::to_string(e.type) + " " + (e.element ? shadertest::utf8(e.element->GetName()) : "-"));
      out.push_back(entries);
    }
    return out;
  }
};

}  // namespace commandtest
