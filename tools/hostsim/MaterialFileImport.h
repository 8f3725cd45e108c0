// hostsim's material import: the plug-in's "Import Zorvan Material" command run on a document as a user would,
// choosing the material file (".zvm" or ".pzvm") in its dialog, and the custom materials it made.
#pragma once

#include <string>
#include <vector>

class BaseDocument;
class HostHarness;

struct MaterialImportResult {
  // Empty when the import did its job; otherwise why it did not, naming the file: it is missing or no regular
  // file, the command failed or showed a failure, or it made no material (with the last console line it printed).
  std::string failure;
  // The dialogs the import showed that are no failure (its warnings).
  std::vector<std::string> messages;
};

// Runs the command on the document with the file answered to its file dialog. A file that is missing or no
// regular file is not handed to the command.
MaterialImportResult runMaterialImport(HostHarness& host, BaseDocument* document, const std::string& file);

// The document's materials, first to last, as "name: kind" ("Phong", "blend", ...; "host material" for a
// material that is no custom material).
std::vector<std::string> describeMaterials(BaseDocument* document);
