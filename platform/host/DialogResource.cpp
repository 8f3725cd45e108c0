// Dialog resources: one text file per dialog in the "dialogs" folder of a plug-in's res folder, named after the
// dialog ("IDD_SOMETHING.dlg"). One line per gadget, words split as in descriptions (a quoted word may hold
// spaces); empty lines and lines starting with '#' are skipped.
//
//   dialog <id> ["title"]           the first line: the resource id and, when given, the window title
//   group <id> ["title"] [keys]     opens a group           keys: flags columns rows groupflags border
//                                                                 space <left> <top> <right> <bottom>
//   scroll <id> [keys]              opens a scroll group    keys: flags scrollflags width height
//   radio <id> [keys]               opens a radio group     keys: flags columns rows
//   combo <id> [keys]               opens a combo box       keys: flags width height
//   child <id> "name"               an entry of the open radio group or combo box
//   end                             closes the innermost open group, scroll group, radio group or combo box
//   static <id> "text" [keys]       keys: flags width height border
//   checkbox <id> "text" [keys]     button <id> "text" [keys]
//   edittext <id> [keys]            editnumber <id> [keys]     color <id> [keys]     userarea <id> [keys]
//   separator [keys]                keys of these: flags width height
//
// Numbers are decimal, or hexadecimal after "0x". A file that breaks these rules is not laid out at all.
#include "platform/host/GeDialog.h"
#include "platform/host/HostPath.h"
#include "platform/host/HostState.h"
#include "platform/host/ResourceText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A dialog resource is a few kilobytes; anything far larger is no dialog resource.
constexpr std::uintmax_t kMaxResourceBytes = 1 << 20;

// One line of a resource: its kind, id, optional text and keyed numbers.
struct ResourceLine {
  std::string kind;
  LONG id = 0;
  String text;
  std::map<std::string, std::vector<LONG>> keys;

  LONG key(const std::string& name, size_t index = 0) const {
    auto it = keys.find(name);
    return it == keys.end() || index >= it->second.size() ? 0 : it->second[index];
  }
};

struct KindRule {
  bool hasId;
  bool hasText;
  bool opens;
};

const std::map<std::string, KindRule>& kindRules() {
  static const std::map<std::string, KindRule> rules = {
      {"dialog", {true, true, false}}, {"group", {true, true, true}},      {"scroll", {true, false, true}},
      {"radio", {true, false, true}},  {"combo", {true, false, true}},     {"child", {true, true, false}},
      {"end", {false, false, false}},  {"static", {true, true, false}},    {"checkbox", {true, true, false}},
      {"button", {true, true, false}}, {"edittext", {true, false, false}}, {"editnumber", {true, false, false}},
      {"color", {true, false, false}}, {"userarea", {true, false, false}}, {"separator", {false, false, false}},
  };
  return rules;
}

size_t keyCount(const std::string& key) {
  static const std::map<std::string, size_t> counts = {
      {"flags", 1},      {"width", 1},  {"height", 1}, {"columns", 1},     {"rows", 1},
      {"groupflags", 1}, {"border", 1}, {"space", 4},  {"scrollflags", 1},
  };
  auto it = counts.find(key);
  return it == counts.end() ? 0 : it->second;
}

std::optional<ResourceLine> parseLine(const std::vector<std::string>& words) {
  auto rule = kindRules().find(words[0]);
  if (rule == kindRules().end()) return std::nullopt;
  ResourceLine line;
  line.kind = words[0];
  size_t i = 1;
  if (rule->second.hasId) {
    auto id = i < words.size() ? ResourceLong(words[i]) : std::nullopt;
    if (!id) return std::nullopt;
    line.id = *id;
    ++i;
  }
  // A text is the next word unless it is a key; a quoted key name cannot be told apart and counts as a key.
  if (rule->second.hasText && i < words.size() && keyCount(words[i]) == 0) line.text = String(words[i++].c_str());
  while (i < words.size()) {
    const size_t count = keyCount(words[i]);
    if (count == 0 || i + count >= words.size() || line.keys.count(words[i])) return std::nullopt;
    std::vector<LONG>& values = line.keys[words[i]];
    for (size_t k = 1; k <= count; ++k) {
      auto v = ResourceLong(words[i + k]);
      if (!v) return std::nullopt;
      values.push_back(*v);
    }
    i += count + 1;
  }
  return line;
}

// The lines of a resource file after its "dialog" line, when the file is well formed and has the id.
std::optional<std::vector<ResourceLine>> readResource(const fs::path& file, LONG id, String& title) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxResourceBytes || ec) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::vector<ResourceLine> lines;
  std::vector<std::string> open;
  bool headed = false;
  std::string text;
  std::vector<std::string> words;
  while (std::getline(in, text)) {
    if (!ResourceWords(text, words)) return std::nullopt;
    if (words.empty() || words[0][0] == '#') continue;
    auto line = parseLine(words);
    if (!line) return std::nullopt;
    if (!headed) {
      if (line->kind != "dialog" || line->id != id) return std::nullopt;
      title = line->text;
      headed = true;
      continue;
    }
    const bool inChoice = !open.empty() && (open.back() == "radio" || open.back() == "combo");
    // Inside a radio group or combo box only its children and its end may stand, and children nowhere else.
    if (line->kind == "dialog" || (inChoice ? line->kind != "child" && line->kind != "end" : line->kind == "child"))
      return std::nullopt;
    if (line->kind == "end") {
      if (open.empty()) return std::nullopt;
      open.pop_back();
    } else if (kindRules().at(line->kind).opens) {
      open.push_back(line->kind);
    }
    lines.push_back(std::move(*line));
  }
  if (!headed || !open.empty()) return std::nullopt;
  return lines;
}

}  // namespace

Bool GeDialog::LoadDialogResource(LONG id, BaseContainer* /*override*/, LONG /*flags*/) {
  for (const Filename& res : HostState::get().resourceFolders()) {
    std::error_code ec;
    const fs::path folder = fs::path(HostPath(res)) / "dialogs";
    if (!fs::is_directory(folder, ec)) continue;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
      if (entry.path().extension() == ".dlg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      String title;
      auto lines = readResource(file, id, title);
      if (!lines) continue;
      if (title.Content()) SetTitle(title);
      // What each "end" closes: a group (or scroll group), or the radio group or combo box with the id.
      struct Opened {
        bool group;
        LONG id;
      };
      std::vector<Opened> open;
      for (const ResourceLine& l : *lines) {
        const LONG flags = l.key("flags"), w = l.key("width"), h = l.key("height");
        if (l.kind == "group") {
          GroupBegin(l.id, flags, l.key("columns"), l.key("rows"), l.text, l.key("groupflags"));
          if (l.keys.count("border")) GroupBorder(l.key("border"));
          if (l.keys.count("space"))
            GroupBorderSpace(l.key("space"), l.key("space", 1), l.key("space", 2), l.key("space", 3));
        } else if (l.kind == "scroll") {
          ScrollGroupBegin(l.id, flags, l.key("scrollflags"), w, h);
        } else if (l.kind == "radio") {
          AddRadioGroup(l.id, flags, l.key("columns"), l.key("rows"));
        } else if (l.kind == "combo") {
          AddComboBox(l.id, flags, w, h);
        } else if (l.kind == "child") {
          AddChild(open.back().id, l.id, l.text);
        } else if (l.kind == "end") {
          if (open.back().group) GroupEnd();
          open.pop_back();
        } else if (l.kind == "static") {
          AddStaticText(l.id, flags, w, h, l.text, l.key("border"));
        } else if (l.kind == "checkbox") {
          AddCheckbox(l.id, flags, w, h, l.text);
        } else if (l.kind == "button") {
          AddButton(l.id, flags, w, h, l.text);
        } else if (l.kind == "edittext") {
          AddEditText(l.id, flags, w, h);
        } else if (l.kind == "editnumber") {
          AddEditNumberArrows(l.id, flags, w, h);
        } else if (l.kind == "color") {
          AddColorField(l.id, flags, w, h);
        } else if (l.kind == "userarea") {
          AddUserArea(l.id, flags, w, h);
        } else if (l.kind == "separator") {
          AddSeparatorH(w, flags);
        }
        if (kindRules().at(l.kind).opens) open.push_back({l.kind == "group" || l.kind == "scroll", l.id});
      }
      return TRUE;
    }
  }
  return FALSE;
}
