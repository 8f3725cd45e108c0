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

constexpr LONG EXECUTION_OK = 0;
// The tag could not do its work; the host goes on with the next one.
constexpr LONG EXECUTION_FAILED = 1;

class TagData : public NodeData {
 public:
  // Runs during document evaluation; EXECUTION_OK on success.
  virtual LONG Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                       LONG /*priority*/, LONG /*flags*/) {
    return EXECUTION_OK;
  }
  // Draws into the view for the object that carries the tag; TRUE when done.
  virtual Bool Draw(PluginTag* /*tag*/, BaseObject* /*op*/, BaseDraw* /*bd*/, BaseDrawHelp* /*bh*/) { return TRUE; }
};
