// Registration of the plug-in's classes with the host. Icons and descriptions are files in the plug-in's
// res folder; a registration whose icon file cannot be loaded as an image fails. The host owns the
// instances handed to it (commands, message plug-ins, custom GUIs) from the call on, also when the
// registration fails.
#pragma once

#include "platform/host/NodeData.h"
#include "platform/host/PluginRecord.h"

class CommandData;
class CustomGuiData;
class MessageData;

Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& icon, const String& help,
                           CommandData* data);
Bool RegisterTagPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                       const String& icon, LONG diskLevel);
Bool RegisterObjectPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                          const String& icon, LONG diskLevel);
Bool RegisterShaderPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                          LONG diskLevel);
Bool RegisterMaterialPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                            LONG diskLevel);
Bool RegisterVideoPostPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                             LONG diskLevel, LONG priority);
Bool RegisterMessagePlugin(LONG id, const String& name, LONG info, MessageData* data);
// The id is the one the data answers with GetId.
Bool RegisterCustomGuiPlugin(const String& name, LONG info, CustomGuiData* data);

// Host side of every registration above: checks the icon, keeps the record and takes the instance.
Bool HostRegisterPlugin(const PluginRecord& record);
