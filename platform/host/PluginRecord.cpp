/*
 * Gives a plug-in kind its readable name.
 */
#include "platform/host/PluginRecord.h"

const CHAR* PluginKindName(PluginKind kind) {
  switch (kind) {
    case PluginKind::Tag:
      return "tag";
    case PluginKind::Command:
      return "command";
    case PluginKind::Object:
      return "object";
    case PluginKind::VideoPost:
      return "video post";
    case PluginKind::Shader:
      return "shader";
    case PluginKind::Material:
      return "material";
    case PluginKind::Message:
      return "message";
    case PluginKind::CustomGui:
      return "custom GUI";
  }
  // Reached only by a value outside the enumerators, such as a cast number; without a default
  // case, compilers can warn about an unhandled kind.
  return "unknown";
}
