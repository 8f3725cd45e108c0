#include "source/command/ImportZvmCommand.h"

#include "c4d.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/SceneParserContext.h"
#include "source/EntryGuard.h"
#include "source/GuardedPluginData.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/PzvmArchive.h"
#include "source/RendererLocation.h"
#include "source/command/CommandRegistration.h"
#include "source/command/DocumentChange.h"
#include "source/import/MaterialImporter.h"

#include <exception>

namespace {

// The archive is unpacked into a new folder of its own below the settings folder's "materials", named after the
// archive and the time (with a number added when an earlier import has that name); the folder stays, because
// the imported materials' textures point into it. False, after a console line saying why (in place of "no zvm",
// which is left to an archive without a material file), when the archive is refused; the file is then empty.
bool unpackArchive(Filename& file) {
  const String folder = file.GetFileString() + LongToString(GeGetTimer());
  const Filename target = getSettingsDirectory() + Filename("materials") + Filename(folder);
  const PzvmUnpacking unpacked = unpackPzvmArchive(file, target);
  if (!unpacked.refusal.empty())
    GePrint(String("The archive '") + file.GetString() + String("' is not imported: ") +
            toHostString(unpacked.refusal) + String("."));
  file = unpacked.materialFile;
  return unpacked.refusal.empty();
}

// Reads the material file; whatever the reading throws ends it with a dialog, and the nodes read before the
// failure stay.
void readMaterialFile(const Filename& file, ParsedNodes& nodes) {
  try {
    Zorvan::SceneParserContext context;
    // Mesh nodes are dropped by the import, so their model files are never read.
    context.loadExternalMeshes = false;
    const Zorvan::SceneParser::ParseDirectories directories{toZorvanString(file.GetDirectory().GetString()),
                                                            toZorvanString(getSettingsDirectory().GetString())};
    Zorvan::SceneParser::loadSceneData(context, toZorvanString(file.GetString()), nodes, directories);
  } catch (...) {
    MessageDialog(String("Failed to parse material: ") + toHostString(describeFailure(std::current_exception())));
  }
}

void showWarnings(const std::vector<String>& warnings) {
  if (warnings.empty()) return;
  String text("Import warnings:");
  for (const String& warning : warnings) text += String("\n- ") + warning;
  MessageDialog(text);
}

}  // namespace

Bool ImportZvmCommand::Execute(BaseDocument* doc) {
  if (!doc) return FALSE;
  // A cancelled dialog imports nothing.
  const String title("Select .zvm/.pzvm file");
  if (!fileName_.FileSelect(0, 0, &title)) return TRUE;
  if (fileName_.CheckSuffix("pzvm") && !unpackArchive(fileName_)) return TRUE;
  if (!fileName_.CheckSuffix("zvm")) {
    GePrint("no zvm");
    return TRUE;
  }

  ParsedNodes nodes;
  readMaterialFile(fileName_, nodes);
  std::vector<String> warnings;
  {
    MaterialImporter importer(doc, fileName_, nodes);
    importer.importAll();
    warnings = importer.warnings();
  }
  announceDocumentChange(doc, false);
  nodes.clear();
  showWarnings(warnings);
  return TRUE;
}

bool registerImportZvmCommand() {
  return registerNamedCommand(
      ID_IMPORT_ZVM_COMMAND, IDS_IMPORT_ZVM_COMMAND, 0, "Export.tif", "Import .zvm",
      []() -> CommandData* { return new GuardedCommandData<ImportZvmCommand>("the material import command"); });
}
