// Base of a tag plug-in's data.
#pragma once

#include "platform/host/NodeData.h"

class BaseDocument;
class BaseDraw;
class BaseDrawHelp;
class BaseObject;
class BaseTag;
class BaseThread;
class PluginTag;

// Results of Execute: done, or the tag could not get the memory for its work (the host goes on with the next
// one). The host also knows a result for a user's break, which the plug-in never gives.
constexpr LONG EXECUTION_RESULT_OK = 0;
constexpr LONG EXECUTION_RESULT_MEMORYERROR = 1;

class TagData : public NodeData {
 public:
  // Runs during document evaluation; EXECUTION_RESULT_OK on success.
  virtual LONG Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                       LONG /*priority*/, LONG /*flags*/) {
    return EXECUTION_RESULT_OK;
  }
  // Draws into the view for the object that carries the tag; TRUE when done.
  virtual Bool Draw(PluginTag* /*tag*/, BaseObject* /*op*/, BaseDraw* /*bd*/, BaseDrawHelp* /*bh*/) { return TRUE; }
};
