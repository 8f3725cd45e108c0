/*
 * Loads the plug-in's string table by joining two files: the header maps names to numbers, the
 * table maps names to texts, and LoadString looks up by number.
 */
#include "platform/host/GeResource.h"

#include "platform/host/Console.h"
#include "platform/host/FileOps.h"
#include "platform/host/HostState.h"
#include "platform/host/ResourceFile.h"

Bool GeResource::Init(const Filename& pluginFolder) {
  strings_.clear();
  Filename res = pluginFolder + Filename("res");
  if (!GeFExist(res, TRUE)) return FALSE;
  // Registered before the strings are read, so the folder stays known even when they fail.
  HostState::get().addResourceFolder(res);
  ResourceText header, table;
  ResourceSymbols symbols;
  std::map<std::string, std::string> texts;
  ResourceError error;
  // Stops at the first failure, leaving its reason in error; the symbols must be parsed before the
  // table that uses them.
  if (!ReadResourceFile(res + Filename("c4d_symbols.h"), header, error) ||
      !ReadResourceFile(ResourceStringsFile(res, Filename("c4d_strings.str")), table, error) ||
      !ParseResourceHeader(header.text, header.file, symbols, error) ||
      !ParseStringTable(table.text, table.file, "STRINGTABLE", "", symbols, texts, error)) {
    // Every name is then missing, as it is for a plug-in without strings.
    GePrint(String(error.Text().c_str()));
    return TRUE;
  }
  // at throws for a name without a symbol.
  for (const auto& [name, text] : texts) strings_[symbols.at(name)] = String(text.c_str());
  return TRUE;
}

void GeResource::Free() { strings_.clear(); }

String GeResource::LoadString(LONG id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? String() : it->second;
}
