// Base of a command plug-in: a menu or palette command. One instance is registered and owned by the host.
#pragma once

#include "platform/host/BaseContainer.h"

class BaseDocument;

// Flags of CommandData::GetState.
constexpr LONG CMD_ENABLED = 0x40000000;
constexpr LONG CMD_CHECKED = 0x20000000;
// An info flag of a command's registration, given by the picture viewer's render commands.
constexpr LONG COMMANDFLAG_0X20000000 = 0x20000000;

class CommandData {
 public:
  virtual ~CommandData() = default;

  virtual Bool Execute(BaseDocument* /*doc*/) { return TRUE; }
  virtual Bool ExecuteSubID(BaseDocument* /*doc*/, LONG /*subId*/) { return FALSE; }
  virtual LONG GetState(BaseDocument* /*doc*/) { return CMD_ENABLED; }
  virtual Bool GetSubContainer(BaseDocument* /*doc*/, BaseContainer& /*subMenu*/) { return FALSE; }
  virtual Bool RestoreLayout(void* /*secret*/) { return FALSE; }
  virtual String GetScriptName() { return String(); }
  virtual Bool Message(LONG /*type*/, void* /*data*/) { return TRUE; }
};
