#include "platform/host/GeResource.h"

#include "platform/host/FileOps.h"
#include "platform/host/HostPath.h"
#include "platform/host/HostState.h"

#include <cctype>
#include <fstream>
#include <string>

namespace {

// Parses `id "text"`; FALSE for any other form.
bool parseLine(const std::string& line, LONG& id, std::string& text) {
  size_t i = 0;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  size_t digits = i;
  if (i < line.size() && line[i] == '-') ++i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  if (i == digits) return false;
  try {
    id = LONG(std::stol(line.substr(digits, i - digits)));
  } catch (...) {
    return false;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  if (i >= line.size() || line[i] != '"') return false;
  text.clear();
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      for (++i; i < line.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(line[i]))) return false;
      return true;
    }
    if (c == '\\' && i + 1 < line.size()) {
      char e = line[++i];
      text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else {
      text += c;
    }
  }
  return false;
}

}  // namespace

Bool GeResource::Init(const Filename& pluginFolder) {
  strings_.clear();
  Filename res = pluginFolder + Filename("res");
  if (!GeFExist(res, TRUE)) return FALSE;
  HostState::get().addResourceFolder(res);
  std::ifstream in(HostPath(res + Filename("strings.txt")));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    LONG id = 0;
    std::string text;
    if (parseLine(line, id, text)) strings_[id] = String(text.c_str());
  }
  return TRUE;
}

void GeResource::Free() { strings_.clear(); }

String GeResource::LoadString(LONG id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? String() : it->second;
}
