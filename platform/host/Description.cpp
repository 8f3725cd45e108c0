#include "platform/host/Description.h"

#include "platform/host/DataTypes.h"
#include "platform/host/FileOps.h"
#include "platform/host/HostPath.h"
#include "platform/host/HostState.h"
#include "platform/host/ResourceText.h"

#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

std::optional<LONG> dataType(const std::string& s) {
  static const std::map<std::string, LONG> names = {{"group", DTYPE_GROUP},
                                                    {"long", DTYPE_LONG},
                                                    {"real", DTYPE_REAL},
                                                    {"bool", DTYPE_BOOL},
                                                    {"string", DTYPE_STRING},
                                                    {"filename", DTYPE_FILENAME},
                                                    {"vector", DTYPE_VECTOR},
                                                    {"color", DTYPE_COLOR},
                                                    {"matrix", DTYPE_MATRIX},
                                                    {"time", DTYPE_TIME},
                                                    {"link", DTYPE_BASELISTLINK},
                                                    {"separator", DTYPE_SEPARATOR},
                                                    {"statictext", DTYPE_STATICTEXT},
                                                    {"button", DTYPE_BUTTON}};
  auto it = names.find(s);
  if (it != names.end()) return it->second;
  return ResourceLong(s);
}

bool applySetting(const std::vector<std::string>& w, BaseContainer& bc) {
  static const std::map<std::string, LONG> reals = {{"min", DESCSET_MIN},
                                                    {"max", DESCSET_MAX},
                                                    {"step", DESCSET_STEP},
                                                    {"slidermin", DESCSET_MINSLIDER},
                                                    {"slidermax", DESCSET_MAXSLIDER}};
  static const std::map<std::string, LONG> longs = {{"unit", DESCSET_UNIT}, {"customgui", DESCSET_CUSTOMGUI}};
  static const std::map<std::string, LONG> bools = {
      {"open", DESCSET_GUIOPEN}, {"hide", DESCSET_HIDE}, {"separatorline", DESCSET_SEPARATORLINE}};
  const std::string& key = w[0];
  if (key == "name" && w.size() == 2) {
    bc.SetString(DESCSET_NAME, String(w[1].c_str()));
    return true;
  }
  if (key == "cycle" && w.size() == 3) {
    auto k = ResourceLong(w[1]);
    if (!k) return false;
    BaseContainer cycle = bc.GetContainer(DESCSET_CYCLE);
    cycle.SetString(*k, String(w[2].c_str()));
    bc.SetContainer(DESCSET_CYCLE, cycle);
    return true;
  }
  if (w.size() == 2) {
    if (auto it = reals.find(key); it != reals.end()) {
      auto v = ResourceReal(w[1]);
      if (v) bc.SetReal(it->second, *v);
      return bool(v);
    }
    if (auto it = longs.find(key); it != longs.end()) {
      auto v = ResourceLong(w[1]);
      if (v) bc.SetLong(it->second, *v);
      return bool(v);
    }
    if (auto it = bools.find(key); it != bools.end()) {
      auto v = ResourceLong(w[1]);
      if (v) bc.SetBool(it->second, *v);
      return bool(v);
    }
  }
  if (key == "set" && w.size() == 4) {
    auto id = ResourceLong(w[1]);
    if (!id) return false;
    if (w[2] == "string") {
      bc.SetString(*id, String(w[3].c_str()));
      return true;
    }
    if (w[2] == "real") {
      auto v = ResourceReal(w[3]);
      if (v) bc.SetReal(*id, *v);
      return bool(v);
    }
    if (w[2] == "long" || w[2] == "bool") {
      auto v = ResourceLong(w[3]);
      if (v) bc.SetLong(*id, *v);
      return bool(v);
    }
  }
  return false;
}

bool parseDescription(const Filename& file, std::vector<DescriptionElement>& out) {
  std::ifstream in(HostPath(file));
  if (!in) return false;
  std::string line;
  std::vector<std::string> w;
  while (std::getline(in, line)) {
    if (!ResourceWords(line, w)) return false;
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "element") {
      if (w.size() != 3 && w.size() != 5) return false;
      auto id = ResourceLong(w[1]);
      auto type = dataType(w[2]);
      std::optional<LONG> group = 0;
      if (w.size() == 5) group = w[3] == "in" ? ResourceLong(w[4]) : std::nullopt;
      if (!id || !type || !group) return false;
      out.push_back({DescID(DescLevel(*id, *type, 0)), GetCustomDataTypeDefault(*type), DescID(*group)});
    } else if (out.empty() || !applySetting(w, out.back().settings)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Bool Description::LoadDescription(LONG pluginId) {
  auto rec = HostState::get().findPlugin(pluginId);
  if (!rec || !rec->description.Content()) return FALSE;
  return LoadDescription(rec->description);
}

Bool Description::LoadDescription(const String& name) {
  Filename fileName = Filename(name + String(".desc"));
  for (const Filename& res : HostState::get().resourceFolders()) {
    Filename file = res + Filename("description") + fileName;
    if (!GeFExist(file)) continue;
    std::vector<DescriptionElement> loaded;
    if (!parseDescription(file, loaded)) return FALSE;
    for (DescriptionElement& e : loaded) SetParameter(e.id, e.settings, e.group);
    return TRUE;
  }
  return FALSE;
}

BaseContainer* Description::GetParameterI(const DescID& id, AtomArray* /*ar*/) {
  for (DescriptionElement& e : elements_)
    if (e.id == id) return &e.settings;
  return nullptr;
}

Bool Description::SetParameter(const DescID& id, const BaseContainer& settings, const DescID& group) {
  for (DescriptionElement& e : elements_) {
    if (e.id == id) {
      e = {id, settings, group};
      return TRUE;
    }
  }
  elements_.push_back({id, settings, group});
  return TRUE;
}

BaseContainer GetCustomDataTypeDefault(LONG type) { return BaseContainer(type); }
