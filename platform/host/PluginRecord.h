// What the host keeps of one plug-in registration.
#pragma once

#include "platform/host/Filename.h"
#include "platform/host/NodeData.h"

class CommandData;
class CustomGuiData;
class MessageData;

enum class PluginKind : LONG { Tag = 1, Command, Object, VideoPost, Shader, Material, Message, CustomGui };

const CHAR* PluginKindName(PluginKind kind);

struct PluginRecord {
  PluginKind kind = PluginKind::Command;
  LONG id = 0;
  String name;
  LONG info = 0;
  // Commands: the help text. Node plug-ins: the description resource name.
  String help;
  String description;
  // The icon file as given (a name in the plug-in's res folder), empty for none.
  String icon;
  // The res folder the icon and description come from.
  Filename resFolder;
  LONG diskLevel = 0;
  LONG priority = 0;
  // Node plug-ins: how the host makes the data of a new node.
  DataAllocator allocator = nullptr;
  // Commands, message plug-ins and custom GUIs: the one instance, owned by the host.
  CommandData* command = nullptr;
  MessageData* message = nullptr;
  CustomGuiData* customGui = nullptr;
};
