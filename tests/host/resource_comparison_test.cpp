// The resources in the host's own files against the stand-in's earlier formats (description/*.desc,
// dialogs/*.dlg, strings.txt) that they replace: what each description, dialog and string table loads is the
// same. The earlier readers live here alone, for this comparison.
#include "platform/host/DataTypes.h"
#include "platform/host/DescriptionResource.h"
#include "platform/host/GeDialog.h"
#include "platform/host/GeResource.h"
#include "platform/host/HostPath.h"
#include "platform/host/HostState.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The old-format files and the new ones are both read below this one folder, two levels above the
// test data directory that the build passes in as a macro. Each test adds its own subfolder or
// hands the whole folder to the loader.
const fs::path kRes = fs::path(ZV_TEST_DATA_DIR) / ".." / ".." / "res";

// The earlier formats' words and numbers.
#include <charconv>

// Splits a line at spaces, tabs and carriage returns, and takes a quoted stretch as one word
// without its quotes. The line `name "Light \"A\"" 5` gives the three words name, Light "A" and 5.
// An empty pair of quotes still gives an empty word. The result is false when a quote is not
// closed; words then keeps what came before it, so callers give up on the whole file.
bool ResourceWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
    } else if (line[i] == '"') {
      std::string w;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // A backslash makes the next character literal, so \" does not end the word and \n is a
        // plain n here, unlike in parseStringLine. A backslash at the very end of the line is kept
        // as a character, and the line then fails as unclosed.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        w += line[i];
      }
      if (i >= line.size()) return false;
      ++i;
      words.push_back(w);
    } else {
      size_t b = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      words.push_back(line.substr(b, i - b));
    }
  }
  return true;
}

// Takes a word as a number only when all of it is consumed, so 12a is refused. Hexadecimal needs
// at least one digit after 0x; a bare 0x goes to the decimal branch and fails at the x, as does a
// signed form such as -0x10.
std::optional<LONG> ResourceLong(const std::string& word) {
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* begin = word.data() + (hex ? 2 : 0);
  const char* end = word.data() + word.size();
  if (hex) {
    // The bits are read unsigned and then converted, so that flag words with the top bit set are
    // accepted: with a 32-bit LONG, 0xFFFFFFFF becomes -1. Read as a signed number it would be out
    // of range.
    ULONG bits = 0;
    auto [stop, ec] = std::from_chars(begin, end, bits, 16);
    if (ec != std::errc() || stop != end) return std::nullopt;
    return LONG(bits);
  }
  LONG v = 0;
  auto [stop, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || stop != end) return std::nullopt;
  return v;
}

// As with ResourceLong, the whole word must be consumed: 1.5 is read, while 1.5x or a value out of
// range gives no result.
std::optional<Real> ResourceReal(const std::string& word) {
  Real v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return v;
}

// The earlier description reader.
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
  // A word that is no known type name may still be the type's number, so a description can use
  // types missing from this table. If it is no number either, the empty result makes
  // parseDescription refuse the file.
  auto it = names.find(s);
  if (it != names.end()) return it->second;
  return ResourceLong(s);
}

// Applies one setting line to an element's container. A known key with the wrong number of words
// matches no branch and ends at the final false, just like an unknown key; a number that cannot be
// read leaves the container unchanged and also gives false. The word list must not be empty, since
// w[0] is read unchecked.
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
    // Each cycle line adds one choice. The choices are collected in a local container, so it has
    // to be put back with SetContainer or the new choice would be lost; the ones from earlier
    // lines are in it already.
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
      // Switches are written as numbers: `open 1` is accepted and `open true` is refused.
      auto v = ResourceLong(w[1]);
      if (v) bc.SetBool(it->second, *v);
      return bool(v);
    }
  }
  // The general form `set <id> <type> <value>` reaches settings that have no key of their own,
  // with the setting's id given as a number.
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
    // Here bool is stored through SetLong, the same as long, whereas the named switches above go
    // through SetBool.
    if (w[2] == "long" || w[2] == "bool") {
      auto v = ResourceLong(w[3]);
      if (v) bc.SetLong(*id, *v);
      return bool(v);
    }
  }
  return false;
}

// Appends the file's elements to out in file order. A setting line belongs to the element line
// most recently read, so one that comes before any element makes the file fail. On failure out may
// already hold elements, and the caller must not use it as a complete description.
bool parseDescription(const Filename& file, std::vector<DescriptionElement>& out) {
  std::ifstream in(HostPath(file));
  if (!in) return false;
  std::string line;
  std::vector<std::string> w;
  while (std::getline(in, line)) {
    // The words are split before the comment check, so an unclosed quote that starts a word fails
    // the file even in a line beginning with #.
    if (!ResourceWords(line, w)) return false;
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "element") {
      if (w.size() != 3 && w.size() != 5) return false;
      auto id = ResourceLong(w[1]);
      auto type = dataType(w[2]);
      // An element line has three words, `element <id> <type>`, or five with `in <group>` added.
      // The three-word form keeps group 0, the top level. In the five-word form any fourth word
      // other than `in` empties the group, which the check below turns into a failure.
      std::optional<LONG> group = 0;
      if (w.size() == 5) group = w[3] == "in" ? ResourceLong(w[4]) : std::nullopt;
      if (!id || !type || !group) return false;
      // The settings start as the defaults of the data type, and later lines overwrite or extend
      // them. The comparison of entry counts in the test therefore covers these defaults too.
      out.push_back({DescID(DescLevel(*id, *type, 0)), GetCustomDataTypeDefault(*type), DescID(*group)});
    } else if (out.empty() || !applySetting(w, out.back().settings)) {
      return false;
    }
  }
  return true;
}

// The earlier dialog reader.
namespace fs = std::filesystem;

// A dialog resource is a few kilobytes; anything far larger is no dialog resource.
constexpr std::uintmax_t kMaxResourceBytes = 1 << 20;

// One line of a resource: its kind, id, optional text and keyed numbers.
struct ResourceLine {
  std::string kind;
  LONG id = 0;
  String text;
  // Each key holds a list because `space` takes four numbers; the other keys in keyCount take one.
  std::map<std::string, std::vector<LONG>> keys;

  // Gives 0 both for a missing key and for one written as 0. Where the two must differ, as for
  // border and space in loadOldDialog, the caller asks keys.count first.
  LONG key(const std::string& name, size_t index = 0) const {
    auto it = keys.find(name);
    return it == keys.end() || index >= it->second.size() ? 0 : it->second[index];
  }
};

// Says what a line of one kind may hold. hasId makes the id compulsory, while hasText merely
// permits a text. A kind that opens must be closed by a later `end` line; `dialog` does not open,
// because the end of the file closes it.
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

// Gives how many numbers follow a key. The 0 for an unknown word is also how parseLine tells a
// text from a key, so no key may be listed here with a count of 0.
size_t keyCount(const std::string& key) {
  static const std::map<std::string, size_t> counts = {
      {"flags", 1},      {"width", 1},  {"height", 1}, {"columns", 1},     {"rows", 1},
      {"groupflags", 1}, {"border", 1}, {"space", 4},  {"scrollflags", 1},
  };
  auto it = counts.find(key);
  return it == counts.end() ? 0 : it->second;
}

// Turns the words of one line into a record or refuses the whole line. `group 100 "Light" columns
// 2 space 1 2 3 4` gives id 100, the text Light, columns {2} and space {1, 2, 3, 4}. The caller
// must skip empty lines, since words[0] is read at once.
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
    // Refuses an unknown key, a repeated key and one with too few numbers. For `space 1 2 3` at
    // index i the line has i + 4 words, so i + 4 >= size holds and the missing fourth number is
    // noticed before it is read.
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
  // When the size cannot be read, file_size gives the largest value of its type, which exceeds the
  // limit, so the error ends in a refusal as well.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxResourceBytes || ec) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::vector<ResourceLine> lines;
  // The kinds still waiting for their `end`, innermost last. Only the innermost matters for what
  // may follow.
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
      // The first line that is neither blank nor a comment must name the wanted dialog. A file for
      // another dialog leaves here with an empty result, which is how loadOldDialog passes over
      // it.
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
      // An `end` does not say what it closes; it takes the innermost open kind. With nothing open
      // the file is refused.
      if (open.empty()) return std::nullopt;
      open.pop_back();
    } else if (kindRules().at(line->kind).opens) {
      open.push_back(line->kind);
    }
    // The `end` lines are kept in the result too, because loadOldDialog needs them to close its
    // groups.
    lines.push_back(std::move(*line));
  }
  // Refuses a file without any `dialog` line, such as an empty one, and a file in which a group,
  // radio group or combo box is left open.
  if (!headed || !open.empty()) return std::nullopt;
  return lines;
}

// The old reader: lays out the dialog with the id from the .dlg files of one res folder.
bool loadOldDialog(GeDialog& d, const Filename& res, LONG id) {
  {
    std::error_code ec;
    const fs::path folder = fs::path(HostPath(res)) / "dialogs";
    if (!fs::is_directory(folder, ec)) return false;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
      if (entry.path().extension() == ".dlg") files.push_back(entry.path());
    // The order in which a directory is listed is not fixed. Sorting makes the choice repeatable
    // if two files carry the same dialog id, as the first match wins.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      String title;
      auto lines = readResource(file, id, title);
      // A malformed file and one for another dialog look alike here: both are skipped without a
      // message, and the result is false only after all files have been tried.
      if (!lines) continue;
      if (title.Content()) d.SetTitle(title);
      // What each "end" closes: a group (or scroll group), or the radio group or combo box with the id.
      struct Opened {
        bool group;
        LONG id;
      };
      std::vector<Opened> open;
      for (const ResourceLine& l : *lines) {
        // A key not written on the line arrives as 0, so the gadget calls below get 0 for any size
        // or flag left out.
        const LONG flags = l.key("flags"), w = l.key("width"), h = l.key("height");
        if (l.kind == "group") {
          d.GroupBegin(l.id, flags, l.key("columns"), l.key("rows"), l.text, l.key("groupflags"));
          // The border and spacing calls are made only when the key is written, since key() alone
          // could not tell an absent key from an explicit 0.
          if (l.keys.count("border")) d.GroupBorder(l.key("border"));
          if (l.keys.count("space"))
            d.GroupBorderSpace(l.key("space"), l.key("space", 1), l.key("space", 2), l.key("space", 3));
        } else if (l.kind == "scroll") {
          d.ScrollGroupBegin(l.id, flags, l.key("scrollflags"), w, h);
        } else if (l.kind == "radio") {
          d.AddRadioGroup(l.id, flags, l.key("columns"), l.key("rows"));
        } else if (l.kind == "combo") {
          d.AddComboBox(l.id, flags, w, h);
        } else if (l.kind == "child") {
          // An open entry exists here because readResource lets a child stand only inside a radio
          // group or combo box. Its id names the gadget that receives the child.
          d.AddChild(open.back().id, l.id, l.text);
        } else if (l.kind == "end") {
          // Groups and scroll groups are closed on the dialog with GroupEnd. A radio group or
          // combo box was added by a single call, so its `end` just drops the entry; calling
          // GroupEnd for it would close the group around it.
          if (open.back().group) d.GroupEnd();
          open.pop_back();
        } else if (l.kind == "static") {
          d.AddStaticText(l.id, flags, w, h, l.text, l.key("border"));
        } else if (l.kind == "checkbox") {
          d.AddCheckbox(l.id, flags, w, h, l.text);
        } else if (l.kind == "button") {
          d.AddButton(l.id, flags, w, h, l.text);
        } else if (l.kind == "edittext") {
          d.AddEditText(l.id, flags, w, h);
        } else if (l.kind == "editnumber") {
          d.AddEditNumberArrows(l.id, flags, w, h);
        } else if (l.kind == "color") {
          d.AddColorField(l.id, flags, w, h);
        } else if (l.kind == "userarea") {
          d.AddUserArea(l.id, flags, w, h);
        } else if (l.kind == "separator") {
          d.AddSeparatorH(w, flags);
        }
        // The entry is pushed after the gadget call, from the same rule table that readResource
        // used to check the nesting, so each `end` finds the entry it belongs to.
        if (kindRules().at(l.kind).opens) open.push_back({l.kind == "group" || l.kind == "scroll", l.id});
      }
      return true;
    }
  }
  return false;
}

// The earlier string table reader.
// Parses `id "text"`; FALSE for any other form.
bool parseStringLine(const std::string& line, LONG& id, std::string& text) {
  // Reads in steps: spaces, an optional minus with digits, spaces, then the quoted text. On false,
  // id and text may already have been changed, so oldStrings passes fresh ones for each line.
  size_t i = 0;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  size_t digits = i;
  if (i < line.size() && line[i] == '-') ++i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  // Catches a line with no number at all. A lone minus gets past this check, but std::stol throws
  // on it and the handler below refuses it, as it does a number too large for a long.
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
      // The escapes \n and \t become a line break and a tab. Any other escaped character stands
      // for itself, which covers \" and \\.
      text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else {
      text += c;
    }
  }
  return false;
}

std::map<LONG, std::string> oldStrings() {
  std::map<LONG, std::string> out;
  std::ifstream in(kRes / "strings.txt");
  std::string line;
  while (std::getline(in, line)) {
    LONG id = 0;
    std::string text;
    // Lines of another form, such as blank ones, are passed over, and a later line replaces an
    // earlier one with the same id. A file that cannot be opened gives an empty map, which the
    // fixed count in the string table test catches.
    if (parseStringLine(line, id, text)) out[id] = text;
  }
  return out;
}

// Gives the file names without their extension, sorted so that the tests run through them in the
// same order everywhere. A missing folder throws, because the iterator is made without an error
// code.
std::vector<std::string> names(const fs::path& folder, const std::string& extension) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The children of each group in order.
std::map<LONG, std::vector<LONG>> siblings(const std::vector<DescriptionElement>& elements) {
  std::map<LONG, std::vector<LONG>> out;
  for (const DescriptionElement& e : elements) out[e.group[0].id].push_back(e.id[0].id);
  return out;
}

class LaidOut : public GeDialog {};

TEST(ResourceComparisonTest, DescriptionsLoadTheSameElementsAsBefore) {
  HostHarness host;
  size_t elements = 0, settings = 0, labels = 0, choices = 0, descriptions = 0;
  for (const std::string& name : names(kRes / "description", ".desc")) {
    SCOPED_TRACE(name);
    std::vector<DescriptionElement> before, after;
    ASSERT_TRUE(parseDescription(Filename((kRes / "description" / (name + ".desc")).c_str()), before));
    ResourceError error;
    ASSERT_TRUE(LoadDescriptionResource(Filename(kRes.c_str()), name, after, error)) << error.Text();
    ++descriptions;
    for (const DescriptionElement& old : before) {
      // Elements are matched by id and not by position, because the new list may also hold the
      // host's base groups.
      auto it = std::find_if(after.begin(), after.end(), [&](const DescriptionElement& e) { return e.id == old.id; });
      ASSERT_NE(it, after.end()) << old.id[0].id;
      EXPECT_EQ(it->group, old.group) << old.id[0].id;
      // Equal counts, together with the loop over the old settings, show that the new element has
      // no setting beyond the old ones.
      EXPECT_EQ(it->settings.GetEntryCount(), old.settings.GetEntryCount()) << old.id[0].id;
      for (LONG i = 0; i < old.settings.GetEntryCount(); ++i) {
        const LONG setting = old.settings.GetIndexId(i);
        EXPECT_EQ(it->settings.GetData(setting), *old.settings.GetIndexData(i)) << old.id[0].id << " " << setting;
      }
      EXPECT_EQ(it->settings.GetId(), old.settings.GetId());
      ++elements;
      settings += size_t(old.settings.GetEntryCount());
      labels += old.settings.GetDataPointer(DESCSET_NAME) ? 1 : 0;
      choices += size_t(old.settings.GetContainer(DESCSET_CYCLE).GetEntryCount());
    }
    // Beside them only the host's base groups, and every group's children in the same order.
    for (const DescriptionElement& e : after) {
      const bool old =
          std::any_of(before.begin(), before.end(), [&](const DescriptionElement& o) { return o.id == e.id; });
      if (!old) {
        EXPECT_TRUE(e.id[0].id >= 995 && e.id[0].id <= 999) << e.id[0].id;
      }
    }
    auto newOrder = siblings(after);
    for (const auto& [group, children] : siblings(before)) {
      std::vector<LONG> kept;
      // Children the old description did not have are left out before comparing. With old children
      // {1000, 1100} and new {998, 1000, 1100}, kept becomes {1000, 1100} and matches. A group
      // missing from the new list gives an empty kept and fails.
      for (LONG child : newOrder[group])
        if (std::find(children.begin(), children.end(), child) != children.end()) kept.push_back(child);
      EXPECT_EQ(kept, children) << group;
    }
  }
  // The fixed number keeps the test from passing when files are missing, since the loop alone
  // would succeed on an empty folder. It must change when a description is added or removed.
  EXPECT_EQ(descriptions, 15u);
  std::printf("descriptions %zu: elements %zu, settings %zu, labels %zu, choice texts %zu compared\n", descriptions,
              elements, settings, labels, choices);
}

TEST(ResourceComparisonTest, DialogsLayOutTheSameGadgetsAsBefore) {
  HostHarness host;
  HostState::get().addResourceFolder(Filename(kRes.c_str()));
  size_t dialogs = 0, gadgets = 0, texts = 0;
  for (const std::string& name : names(kRes / "dialogs", ".dlg")) {
    SCOPED_TRACE(name);
    std::ifstream in(kRes / "dialogs" / (name + ".dlg"));
    std::string line;
    LONG id = 0;
    // Finds the dialog's id from its heading alone. `dialog ` has seven characters, so for `dialog
    // 1001 "Title"` stol starts at 1001 and stops at the space.
    while (std::getline(in, line) && id == 0)
      if (line.rfind("dialog ", 0) == 0) id = LONG(std::stol(line.substr(7)));
    LaidOut before, after;
    ASSERT_TRUE(loadOldDialog(before, Filename(kRes.c_str()), id));
    ASSERT_TRUE(after.LoadDialogResource(id, nullptr, 0)) << (host.console().empty() ? "" : host.console().back());
    EXPECT_EQ(after.HostTitle(), before.HostTitle());
    // This must stop the test on a mismatch, because the loop below uses the same index in both
    // lists.
    ASSERT_EQ(after.HostGadgets().size(), before.HostGadgets().size());
    for (size_t i = 0; i < before.HostGadgets().size(); ++i) {
      const DialogGadget& g = before.HostGadgets()[i];
      EXPECT_EQ(DescribeGadget(after.HostGadgets()[i]), DescribeGadget(g));
      // The gadgets are compared in layout order, with children and parent checked beside the
      // description, so a choice or a nesting that differs is reported too.
      EXPECT_EQ(after.HostGadgets()[i].children, g.children);
      EXPECT_EQ(after.HostGadgets()[i].parent, g.parent);
      texts += (g.text.Content() ? 1 : 0) + g.children.size();
    }
    ++dialogs;
    gadgets += before.HostGadgets().size();
    texts += before.HostTitle().Content() ? 1 : 0;
  }
  EXPECT_EQ(dialogs, 3u);
  std::printf("dialogs %zu: gadgets %zu, texts and titles %zu compared\n", dialogs, gadgets, texts);
}

TEST(ResourceComparisonTest, StringTableHoldsTheSameStringsAsBefore) {
  HostHarness host;
  GeResource resource;
  // Init takes the folder that contains res, not res itself.
  ASSERT_TRUE(resource.Init(Filename((kRes / "..").c_str())));
  const std::map<LONG, std::string> before = oldStrings();
  // The check runs from the old table to the new one; strings that exist only in the new table are
  // not reported.
  for (const auto& [id, text] : before) EXPECT_EQ(ToUtf8(resource.LoadString(id)), text) << id;
  EXPECT_EQ(before.size(), 35u);
  std::printf("strings %zu compared\n", before.size());
}

}  // namespace
