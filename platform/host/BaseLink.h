// A link to a host node that survives the node's replacement: it follows the node that takes the
// linked node's place (a primitive made editable) and reads as null once the node is gone.
#pragma once

#include "platform/host/GeData.h"

class BaseDocument;
class BaseList2D;

class BaseLink {
 public:
  static BaseLink* Alloc() { return new BaseLink(); }
  static void Free(BaseLink*& link) {
    delete link;
    link = nullptr;
  }

  void SetLink(const BaseList2D* node) { link_.SetBaseList2D(node); }
  // The linked node while it exists and, with a document, lies in it; with instanceOf, only of that type.
  BaseList2D* GetLink(const BaseDocument* doc, LONG instanceOf = 0) const { return link_.GetLink(doc, instanceOf); }

 private:
  BaseLink() = default;
  GeData link_;
};
