/*
 * Fills a description from a resource file and looks its elements up by id. A plug-in id is first
 * turned into its registered resource name, then the resource folders are tried in order and the
 * first one holding the file decides the result.
 */
#include "platform/host/Description.h"

#include "platform/host/Console.h"
#include "platform/host/DescriptionResource.h"
#include "platform/host/FileOps.h"
#include "platform/host/HostPath.h"
#include "platform/host/HostState.h"

#include <string>

Bool Description::LoadDescription(LONG pluginId) {
  auto rec = HostState::get().findPlugin(pluginId);
  if (!rec || !rec->description.Content()) return FALSE;
  return LoadDescription(rec->description);
}

Bool Description::LoadDescription(const String& name) {
  const std::string resourceName = HostUtf8(name);
  for (const Filename& res : HostState::get().resourceFolders()) {
    if (!GeFExist(res + Filename("description") + Filename(name + String(".res")))) continue;
    // Loading into a separate list leaves the present elements untouched when the resource is
    // rejected.
    std::vector<DescriptionElement> loaded;
    ResourceError error;
    if (!LoadDescriptionResource(res, resourceName, loaded, error)) {
      GePrint(String(error.Text().c_str()));
      return FALSE;
    }
    for (DescriptionElement& e : loaded) SetParameter(e.id, e.settings, e.group);
    return TRUE;
  }
  return FALSE;
}

// The pointer goes into the element vector, so a later SetParameter that appends can invalidate
// it.
BaseContainer* Description::GetParameterI(const DescID& id, AtomArray* /*ar*/) {
  for (DescriptionElement& e : elements_)
    if (e.id == id) return &e.settings;
  return nullptr;
}

Bool Description::SetParameter(const DescID& id, const BaseContainer& settings, const DescID& group) {
  for (DescriptionElement& e : elements_) {
    // A data type or creator of 0 matches any other, so id 5 without a type replaces id 5 of type
    // 19.
    if (e.id == id) {
      e = {id, settings, group};
      return TRUE;
    }
  }
  elements_.push_back({id, settings, group});
  return TRUE;
}

BaseContainer GetCustomDataTypeDefault(LONG type) { return BaseContainer(type); }
