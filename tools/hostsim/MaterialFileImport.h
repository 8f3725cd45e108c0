// hostsim's material import: the plug-in's "Import Zorvan Material" command run on a document as a user would,
// choosing the material file (".zvm" or ".pzvm") in its dialog, and the custom materials it made.
#pragma once

#include <string>
#include <vector>

class BaseDocument;
class HostHarness;

// Runs the command on the document with the file answered to its file dialog; false when the plug-in has no
// such command or the command failed.
bool runMaterialImport(HostHarness& host, BaseDocument* document, const std::string& file);

// The document's materials, first to last, as "name: kind" ("Phong", "blend", ...; "host material" for a
// material that is no custom material).
std::vector<std::string> describeMaterials(BaseDocument* document);
