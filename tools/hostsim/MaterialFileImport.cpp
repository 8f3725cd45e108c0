#include "tools/hostsim/MaterialFileImport.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/Filename.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tools/hostsim/FileStart.h"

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

MaterialImportResult runMaterialImport(HostHarness& host, BaseDocument* document, const std::string& file) {
  namespace fs = std::filesystem;
  MaterialImportResult result;
  const std::string cannot = "Cannot import '" + file + "': ";
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A path that cannot be looked at (too long, in a folder that may not be entered) is no missing file.
  if (ec && status.type() != fs::file_type::not_found) {
    result.failure = cannot + ec.message() + ".";
    return result;
  }
  if (!fs::exists(status)) {
    result.failure = cannot + "no such file.";
    return result;
  }
  if (fs::is_directory(status)) {
    result.failure = cannot + "it is a folder, not a material file.";
    return result;
  }
  if (!fs::is_regular_file(status)) {
    result.failure = cannot + "it is not a regular file.";
    return result;
  }
  // Judged as the command judges it.
  const Filename chosen(toHostString(file));
  if (!chosen.CheckSuffix(String("zvm")) && !chosen.CheckSuffix(String("pzvm"))) {
    result.failure = cannot + "a material file ends in .zvm, a packed one in .pzvm.";
    return result;
  }
  // The XML reader's words for these ("Error document empty") would name neither the file nor the fault.
  if (chosen.CheckSuffix(String("zvm"))) {
    std::string unreadable;
    const FileStart start = howFileStarts(file, unreadable);
    if (start == FileStart::unreadable) {
      result.failure = cannot + unreadable + ".";
      return result;
    }
    const char* const why = start == FileStart::empty   ? "the file is empty; a material file is an XML document."
                            : start == FileStart::utf16 ? "it is UTF-16 text; a material file is read as UTF-8."
                            : start == FileStart::other ? "it is no material file: a material file is an XML "
                                                          "document, and this file does not start with '<'."
                                                        : nullptr;
    if (why) {
      result.failure = cannot + why;
      return result;
    }
  }

  const std::size_t materialsBefore = describeMaterials(document).size();
  const std::size_t consoleBefore = host.console().size();
  const std::size_t dialogsBefore = host.messageDialogs().size();
  // The command takes relative texture paths from the material file's folder, so it gets the file's full path.
  host.answerPath(fs::absolute(file).string());
  const bool ran = host.runCommand(ID_IMPORT_ZVM_COMMAND, document) != FALSE;

  const std::vector<std::string> dialogs = host.messageDialogs();
  for (std::size_t i = dialogsBefore; i < dialogs.size(); ++i) {
    // The parser's failure is shown in a dialog of its own; the materials before the failing element stay.
    if (dialogs[i].rfind("Failed to parse material", 0) == 0 && result.failure.empty())
      result.failure = cannot + dialogs[i];
    else
      result.messages.push_back(dialogs[i]);
  }
  if (!ran && result.failure.empty()) result.failure = cannot + "the import command failed.";
  if (result.failure.empty() && describeMaterials(document).size() == materialsBefore) {
    // The command says why on the console ("no zvm" for a file that is no material file, or an archive without
    // one), as its last line.
    const std::vector<std::string> console = host.console();
    result.failure = "Nothing was imported from '" + file + "'";
    result.failure += console.size() > consoleBefore ? ": " + console.back() : std::string(".");
  }
  return result;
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
