// The fixture of the suites on the host's documents: a fresh host with its document, active render data holding
// given video posts, and null objects placed in the document's hierarchy.
#pragma once

#include "c4d.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/RenderData.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace documenttest {

constexpr LONG Onull = 5140;

class DocumentTest : public testing::Test {
 protected:
  BaseDocument* doc() { return host_.document(); }

  // Active render data holding the given video posts in order.
  RenderData* renderData(std::initializer_list<PluginVideoPost*> posts) {
    RenderData* rd = RenderData::Alloc();
    doc()->InsertRenderData(rd);
    doc()->SetActiveRenderData(rd);
    PluginVideoPost* pred = nullptr;
    for (PluginVideoPost* vp : posts) {
      rd->InsertVideoPost(vp, pred);
      pred = vp;
    }
    return rd;
  }

  BaseObject* object(const char* name, BaseObject* parent = nullptr, BaseObject* pred = nullptr) {
    BaseObject* op = BaseObject::Alloc(Onull);
    op->SetName(name);
    doc()->InsertObject(op, parent, pred);
    return op;
  }

  HostHarness host_;
};

}  // namespace documenttest
