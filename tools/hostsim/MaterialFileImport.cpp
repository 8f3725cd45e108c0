#include "tools/hostsim/MaterialFileImport.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterialIds.h"

#include <filesystem>

namespace {

const char* kindName(LONG type) {
  switch (type) {
    case ZMAT_TYPE_DIFFUSE:
      return "diffuse";
    case ZMAT_TYPE_OREN_NAYAR:
      return "Oren-Nayar";
    case ZMAT_TYPE_PHONG:
      return "Phong";
    case ZMAT_TYPE_DIFFUSE_TRANSMITTER:
      return "diffuse transmitter";
    case ZMAT_TYPE_SPECULAR:
      return "specular";
    case ZMAT_TYPE_BLEND:
      return "blend";
    case ZMAT_TYPE_GLOSSY_TRANSPARENT:
      return "glossy transparent";
    case ZMAT_TYPE_NULL:
      return "null";
    case ZMAT_TYPE_COATING:
      return "coating";
    case ZMAT_TYPE_DOUBLE_SIDED_THIN:
      return "double-sided thin";
    default:
      return "unknown kind";
  }
}

}  // namespace

bool runMaterialImport(HostHarness& host, BaseDocument* document, const std::string& file) {
  // The command takes relative texture paths from the material file's folder, so it gets the file's full path.
  host.answerPath(std::filesystem::absolute(file).string());
  return host.runCommand(ID_IMPORT_ZVM_COMMAND, document) != FALSE;
}

std::vector<std::string> describeMaterials(BaseDocument* document) {
  std::vector<std::string> lines;
  for (BaseMaterial* material = document->GetFirstMaterial(); material; material = material->GetNext()) {
    const char* kind = material->GetType() == ID_CUSTOM_ZORVAN_MATERIAL
                           ? kindName(material->GetDataInstance()->GetLong(ZMAT_TYPE))
                           : "host material";
    lines.push_back(toStdString(material->GetName()) + ": " + kind);
  }
  return lines;
}
