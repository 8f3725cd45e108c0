// Base of a custom-GUI plug-in: makes the gadget that descriptions ask for by its resource symbol. One
// instance is registered and owned by the host.
#pragma once

#include "platform/host/BaseContainer.h"

class CustomGuiData {
 public:
  virtual ~CustomGuiData() = default;

  virtual LONG GetId() = 0;
  // Creates a gadget for the given settings; returns its handle (null on failure).
  virtual void* Alloc(const BaseContainer& /*settings*/) { return nullptr; }
  virtual void Free(void* /*handle*/, void* /*gui*/) {}
  virtual const CHAR* GetResourceSym() = 0;
  // Points table at the data types the gadget can show and answers their count.
  virtual LONG GetResourceDataType(LONG*& table) {
    table = nullptr;
    return 0;
  }
};
