// What the host hands a generator when it asks for the objects the generator makes: the document and
// what the objects are built for.
#pragma once

#include "platform/host/HostTypes.h"

class BaseDocument;

// Hierarchy flags: built for the host's own renderer, built for the editor view.
constexpr LONG HIERARCHY_RENDER = 2;
constexpr LONG HIERARCHY_EDITOR = 4;

class HierarchyHelp {
 public:
  HierarchyHelp(BaseDocument* doc, LONG flags) : doc_(doc), flags_(flags) {}

  BaseDocument* GetDocument() const { return doc_; }
  LONG GetFlags() const { return flags_; }

 private:
  BaseDocument* doc_;
  LONG flags_;
};
