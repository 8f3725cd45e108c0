// Dialog resources as the host reads them from a plug-in's res folder: dialogs/NAME.res, NAME being the name
// res/c4d_symbols.h gives the dialog's id, with its texts in strings_xx/dialogs/NAME.str
// (`DIALOGSTRINGS NAME { IDS_TEXT "text"; }`), strings_us when the host's language has none.
//
//   DIALOG NAME { NAME IDS_TITLE; GROUP [ID] { NAME IDS_..; SCALE_H; FIT_V; COLUMNS 2; ... gadgets ... } }
//
// Gadgets: GROUP, STATICTEXT, CHECKBOX, BUTTON, EDITTEXT, EDITNUMBERARROWS, USERAREA, SEPARATOR, RADIOGROUP
// and COMBOBOX with their entries in CHILDS { ID, IDS_TEXT; ... }, and DLGGROUP { OK; }, the standard button
// group. Their settings: NAME (a text of the dialog's strings), the layout words ALIGN_LEFT, ALIGN_RIGHT,
// CENTER_H, FIT_H, SCALE_H, ALIGN_TOP, ALIGN_BOTTOM, CENTER_V, FIT_V, SCALE_V, SIZE width, height; groups and
// radio groups COLUMNS and ROWS; groups BORDERSTYLE and BORDERSIZE left, top, right, bottom; static texts
// BORDERSTYLE. A button group takes only its buttons. A gadget's id is a name of c4d_symbols.h, or none (0).
// A resource that breaks these rules is not laid out at all, and the console says where and why.
#include "platform/host/Console.h"
#include "platform/host/FileOps.h"
#include "platform/host/GeDialog.h"
#include "platform/host/HostState.h"
#include "platform/host/ResourceFile.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using LayoutStep = std::function<void(GeDialog&)>;

// The layout flags the words stand for. Centred is the want of an edge, so its words add no bit.
const std::map<std::string, LONG>& layoutWords() {
  static const std::map<std::string, LONG> words = {
      {"ALIGN_TOP", 1},  {"ALIGN_BOTTOM", 2}, {"CENTER_V", 0}, {"FIT_V", 3},  {"SCALE_V", 4},
      {"ALIGN_LEFT", 8}, {"ALIGN_RIGHT", 16}, {"CENTER_H", 0}, {"FIT_H", 24}, {"SCALE_H", 32},
  };
  return words;
}

const std::map<std::string, LONG>& borderStyles() {
  static const std::map<std::string, LONG> styles = {{"BORDER_NONE", 0}, {"BORDER_GROUP_IN", 5}};
  return styles;
}

// The buttons a standard button group can show.
const std::map<std::string, LONG>& groupButtons() {
  static const std::map<std::string, LONG> buttons = {{"OK", DLG_OK}};
  return buttons;
}

// What a gadget kind takes besides its id and layout words (a button group takes its buttons instead).
struct GadgetRule {
  bool name, columns, size, border, borderSize, children, buttons;
};

const std::map<std::string, GadgetRule>& gadgetRules() {
  static const std::map<std::string, GadgetRule> rules = {
      {"GROUP", {true, true, false, true, true, false, false}},
      {"STATICTEXT", {true, false, true, true, false, false, false}},
      {"CHECKBOX", {true, false, true, false, false, false, false}},
      {"BUTTON", {true, false, true, false, false, false, false}},
      {"EDITTEXT", {false, false, true, false, false, false, false}},
      {"EDITNUMBERARROWS", {false, false, true, false, false, false, false}},
      {"USERAREA", {false, false, true, false, false, false, false}},
      {"SEPARATOR", {false, false, true, false, false, false, false}},
      {"RADIOGROUP", {false, true, false, false, false, true, false}},
      {"COMBOBOX", {false, false, true, false, false, true, false}},
      {"DLGGROUP", {false, false, false, false, false, false, true}},
  };
  return rules;
}

struct Gadget {
  LONG id = 0;
  LONG flags = 0;
  LONG width = 0, height = 0;
  LONG columns = 0, rows = 0;
  LONG buttons = 0;
  bool bordered = false, spaced = false;
  LONG border = 0;
  LONG space[4] = {0, 0, 0, 0};
  String text;
  std::vector<std::pair<LONG, String>> children;
};

class DialogBuilder {
 public:
  DialogBuilder(const std::string& file, const ResourceSymbols& symbols,
                const std::map<std::string, std::string>& strings, ResourceError& error)
      : file_(file), symbols_(symbols), strings_(strings), error_(error) {}

  // The steps that lay out the dialog and its title; FALSE when the resource breaks a rule.
  bool build(const ResourceBlock& root, const std::string& name, String& title, std::vector<LayoutStep>& steps) {
    if (root.kind != "DIALOG" || root.name != name) return fail(root.line, "DIALOG " + name + " expected");
    for (const ResourceItem& item : root.items) {
      if (!item.block.empty()) {
        if (!gadget(item.block[0], steps)) return false;
      } else if (item.statement.keyword == "NAME") {
        if (!text(item.statement, title)) return false;
      } else {
        return fail(item.statement.line, "unknown statement " + item.statement.keyword + " in DIALOG");
      }
    }
    return true;
  }

 private:
  bool gadget(const ResourceBlock& b, std::vector<LayoutStep>& steps) {
    auto rule = gadgetRules().find(b.kind);
    if (rule == gadgetRules().end()) return fail(b.line, "unknown gadget " + b.kind);
    const GadgetRule& r = rule->second;
    Gadget g;
    if (!b.name.empty() && !symbol(b.name, b.line, g.id)) return false;
    std::vector<LayoutStep> inner;
    for (const ResourceItem& item : b.items) {
      if (!item.block.empty()) {
        const ResourceBlock& child = item.block[0];
        if (child.kind == "CHILDS" && r.children && child.name.empty()) {
          if (!children(child, g)) return false;
        } else if (b.kind == "GROUP") {
          if (!gadget(child, inner)) return false;
        } else {
          return fail(child.line, b.kind + " cannot hold " + child.kind);
        }
        continue;
      }
      const ResourceStatement& s = item.statement;
      const std::string& k = s.keyword;
      if (auto button = groupButtons().find(k); r.buttons && button != groupButtons().end() && s.arguments.empty()) {
        g.buttons |= button->second;
      } else if (auto word = layoutWords().find(k); !r.buttons && word != layoutWords().end() && s.arguments.empty()) {
        g.flags |= word->second;
      } else if (k == "NAME" && r.name) {
        if (!text(s, g.text)) return false;
      } else if (k == "SIZE" && r.size) {
        if (!numbers(s, 2, {&g.width, &g.height})) return false;
      } else if (k == "COLUMNS" && r.columns) {
        if (!numbers(s, 1, {&g.columns})) return false;
      } else if (k == "ROWS" && r.columns) {
        if (!numbers(s, 1, {&g.rows})) return false;
      } else if (k == "BORDERSIZE" && r.borderSize) {
        if (!numbers(s, 4, {&g.space[0], &g.space[1], &g.space[2], &g.space[3]})) return false;
        g.spaced = true;
      } else if (k == "BORDERSTYLE" && r.border) {
        auto style = s.arguments.size() == 1 && std::holds_alternative<ResourceWord>(s.arguments[0])
                         ? borderStyles().find(std::get<ResourceWord>(s.arguments[0]).text)
                         : borderStyles().end();
        if (style == borderStyles().end()) return fail(s.line, "BORDERSTYLE takes BORDER_NONE or BORDER_GROUP_IN");
        g.border = style->second;
        g.bordered = true;
      } else {
        return fail(s.line, "unknown setting " + k + " of " + b.kind);
      }
    }
    steps.push_back(layoutStep(b.kind, g));
    if (b.kind == "GROUP") {
      steps.insert(steps.end(), inner.begin(), inner.end());
      steps.push_back([](GeDialog& d) { d.GroupEnd(); });
    }
    return true;
  }

  static LayoutStep layoutStep(const std::string& kind, const Gadget& g) {
    if (kind == "GROUP")
      return [g](GeDialog& d) {
        d.GroupBegin(g.id, g.flags, g.columns, g.rows, g.text, 0);
        if (g.bordered) d.GroupBorder(g.border);
        if (g.spaced) d.GroupBorderSpace(g.space[0], g.space[1], g.space[2], g.space[3]);
      };
    if (kind == "STATICTEXT")
      return [g](GeDialog& d) { d.AddStaticText(g.id, g.flags, g.width, g.height, g.text, g.border); };
    if (kind == "CHECKBOX") return [g](GeDialog& d) { d.AddCheckbox(g.id, g.flags, g.width, g.height, g.text); };
    if (kind == "BUTTON") return [g](GeDialog& d) { d.AddButton(g.id, g.flags, g.width, g.height, g.text); };
    if (kind == "EDITTEXT") return [g](GeDialog& d) { d.AddEditText(g.id, g.flags, g.width, g.height); };
    if (kind == "EDITNUMBERARROWS")
      return [g](GeDialog& d) { d.AddEditNumberArrows(g.id, g.flags, g.width, g.height); };
    if (kind == "USERAREA") return [g](GeDialog& d) { d.AddUserArea(g.id, g.flags, g.width, g.height); };
    if (kind == "SEPARATOR") return [g](GeDialog& d) { d.HostAddSeparator(g.width, g.flags); };
    if (kind == "DLGGROUP") return [g](GeDialog& d) { d.AddDlgGroup(g.buttons); };
    if (kind == "RADIOGROUP")
      return [g](GeDialog& d) {
        d.AddRadioGroup(g.id, g.flags, g.columns, g.rows);
        for (const auto& [child, name] : g.children) d.AddChild(g.id, child, name);
      };
    return [g](GeDialog& d) {
      d.AddComboBox(g.id, g.flags, g.width, g.height);
      for (const auto& [child, name] : g.children) d.AddChild(g.id, child, name);
    };
  }

  // Entries `ID, IDS_TEXT;`.
  bool children(const ResourceBlock& b, Gadget& g) {
    for (const ResourceItem& item : b.items) {
      const ResourceStatement& s = item.statement;
      if (!item.block.empty() || s.arguments.size() != 1 || !std::holds_alternative<ResourceWord>(s.arguments[0]))
        return fail(item.block.empty() ? s.line : item.block[0].line, "CHILDS holds entries ID, IDS_TEXT;");
      LONG id = 0;
      if (!symbol(s.keyword, s.line, id)) return false;
      String name;
      if (!stringOf(std::get<ResourceWord>(s.arguments[0]).text, s.line, name)) return false;
      g.children.emplace_back(id, name);
    }
    return true;
  }

  bool text(const ResourceStatement& s, String& out) {
    if (s.arguments.size() != 1 || !std::holds_alternative<ResourceWord>(s.arguments[0]))
      return fail(s.line, "NAME takes the name of a text");
    return stringOf(std::get<ResourceWord>(s.arguments[0]).text, s.line, out);
  }

  bool stringOf(const std::string& name, LONG line, String& out) {
    LONG ignored = 0;
    if (!symbol(name, line, ignored)) return false;
    auto it = strings_.find(name);
    if (it == strings_.end()) return fail(line, "no string for " + name);
    out = String(it->second.c_str());
    return true;
  }

  bool numbers(const ResourceStatement& s, size_t count, std::initializer_list<LONG*> out) {
    if (s.arguments.size() != count) return fail(s.line, s.keyword + " takes " + std::to_string(count) + " numbers");
    size_t i = 0;
    for (LONG* value : out) {
      const ResourceArgument& a = s.arguments[i++];
      if (!std::holds_alternative<double>(a) || !ResourceWholeNumber(std::get<double>(a), *value))
        return fail(s.line, s.keyword + " takes whole numbers");
    }
    return true;
  }

  bool symbol(const std::string& name, LONG line, LONG& value) {
    return ResourceSymbol(symbols_, name, file_, line, value, error_);
  }

  bool fail(LONG line, const std::string& what) {
    error_ = {file_, line, what};
    return false;
  }

  std::string file_;
  const ResourceSymbols& symbols_;
  const std::map<std::string, std::string>& strings_;
  ResourceError& error_;
};

// The steps and title of the dialog with the id in one res folder. FALSE with no error when the folder has no
// such dialog.
bool readDialog(const Filename& res, LONG id, String& title, std::vector<LayoutStep>& steps, ResourceError& error) {
  error = {};
  const Filename symbolsFile = res + Filename("c4d_symbols.h");
  if (!GeFExist(symbolsFile)) return false;
  ResourceText header;
  ResourceSymbols symbols;
  if (!ReadResourceFile(symbolsFile, header, error) || !ParseResourceHeader(header.text, header.file, symbols, error))
    return false;
  for (const auto& [name, value] : symbols) {
    const Filename relative = Filename("dialogs") + Filename(String((name + ".res").c_str()));
    if (value != id || !GeFExist(res + relative)) continue;
    ResourceText resource, table;
    ResourceBlock root;
    std::map<std::string, std::string> strings;
    const Filename stringsFile =
        ResourceStringsFile(res, Filename("dialogs") + Filename(String((name + ".str").c_str())));
    return ReadResourceFile(res + relative, resource, error) && ReadResourceFile(stringsFile, table, error) &&
           ParseStringTable(table.text, table.file, "DIALOGSTRINGS", name, symbols, strings, error) &&
           ParseResourceBlock(resource.text, resource.file, root, error) &&
           DialogBuilder(resource.file, symbols, strings, error).build(root, name, title, steps);
  }
  return false;
}

}  // namespace

Bool GeDialog::LoadDialogResource(LONG id, BaseContainer* /*override*/, LONG /*flags*/) {
  for (const Filename& res : HostState::get().resourceFolders()) {
    String title;
    std::vector<LayoutStep> steps;
    ResourceError error;
    if (!readDialog(res, id, title, steps, error)) {
      if (error.what.empty()) continue;
      GePrint(String(error.Text().c_str()));
      return FALSE;
    }
    if (title.Content()) SetTitle(title);
    for (const LayoutStep& step : steps) step(*this);
    return TRUE;
  }
  return FALSE;
}
