// The module's side of registration: names the plug-in's res folder for icons and descriptions and hands
// the record to the host.
#include "platform/host/CustomGuiData.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/Registration.h"

namespace {

// Fills the fields the plug-in kinds share. The help text, the priority and the pointers to data
// objects keep the record's defaults, and the callers below that need them set them afterwards.
PluginRecord nodeRecord(PluginKind kind, LONG id, const String& name, LONG info, DataAllocator alloc,
                        const String& description, const String& icon, LONG diskLevel) {
  PluginRecord r;
  r.kind = kind;
  r.id = id;
  r.name = name;
  r.info = info;
  r.allocator = alloc;
  r.description = description;
  r.icon = icon;
  r.diskLevel = diskLevel;
  // The folder is built from the path kept at HOST_ACTION_INIT and cleared at the last
  // HOST_ACTION_END, so registering belongs between the two, as in PluginStart.
  r.resFolder = GeGetPluginPath() + Filename("res");
  return r;
}

}  // namespace

// A command has no allocator and no description: the caller's one data object goes into the record
// by pointer.
Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& icon, const String& help,
                           CommandData* data) {
  PluginRecord r = nodeRecord(PluginKind::Command, id, name, info, nullptr, String(), icon, 0);
  r.help = help;
  r.command = data;
  return HostRegisterPlugin(r);
}

// Tags, like objects, shaders, materials and video posts, pass an allocator instead of a finished
// data object.
Bool RegisterTagPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                       const String& icon, LONG diskLevel) {
  return HostRegisterPlugin(nodeRecord(PluginKind::Tag, id, name, info, alloc, description, icon, diskLevel));
}

Bool RegisterObjectPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                          const String& icon, LONG diskLevel) {
  return HostRegisterPlugin(nodeRecord(PluginKind::Object, id, name, info, alloc, description, icon, diskLevel));
}

// Takes no icon, so the record carries an empty string in its place.
Bool RegisterShaderPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                          LONG diskLevel) {
  return HostRegisterPlugin(nodeRecord(PluginKind::Shader, id, name, info, alloc, description, String(), diskLevel));
}

Bool RegisterMaterialPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                            LONG diskLevel) {
  return HostRegisterPlugin(nodeRecord(PluginKind::Material, id, name, info, alloc, description, String(), diskLevel));
}

// The only kind here that sets a priority, added once the common fields are filled.
Bool RegisterVideoPostPlugin(LONG id, const String& name, LONG info, DataAllocator alloc, const String& description,
                             LONG diskLevel, LONG priority) {
  PluginRecord r = nodeRecord(PluginKind::VideoPost, id, name, info, alloc, description, String(), diskLevel);
  r.priority = priority;
  return HostRegisterPlugin(r);
}

Bool RegisterMessagePlugin(LONG id, const String& name, LONG info, MessageData* data) {
  PluginRecord r = nodeRecord(PluginKind::Message, id, name, info, nullptr, String(), String(), 0);
  r.message = data;
  return HostRegisterPlugin(r);
}

// The id comes from the data object instead of a parameter. Null data gives id 0 and a null
// pointer, and the record still goes to the host, whose answer is returned.
Bool RegisterCustomGuiPlugin(const String& name, LONG info, CustomGuiData* data) {
  PluginRecord r =
      nodeRecord(PluginKind::CustomGui, data ? data->GetId() : 0, name, info, nullptr, String(), String(), 0);
  r.customGui = data;
  return HostRegisterPlugin(r);
}
