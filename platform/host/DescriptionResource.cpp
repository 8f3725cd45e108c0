/*
 * Turns the texts of a description's resource, header and strings into a flat list of elements,
 * each with its id, its settings and the group it lies in. The header's numbers are read first,
 * then the resource is parsed into a tree of blocks. Included bases go through a nested Builder
 * that appends to the same list, and after them the strings are read and the tree is walked. A
 * step that fails fills the shared error and returns false, which every caller passes straight up.
 */
#include "platform/host/DescriptionResource.h"

#include "customgui_linkbox.h"
#include "customgui_realslider.h"
#include "platform/host/DataTypes.h"
#include "platform/host/DescriptionMessages.h"
#include "platform/host/DescriptionUnits.h"
#include "platform/host/FileOps.h"
#include "platform/host/HostIds.h"

#include <map>

namespace {

// The link box's setting that lets it take shaders.
constexpr LONG kLinkBoxShaders = 65;

// The host's base descriptions: its element ids, the resource and its strings. Their group ids were chosen for
// the stand-in.
struct BaseDescription {
  const char* name;
  // These three are texts in the syntax of a plug-in's own files, because the same build parses
  // them.
  const char* header;
  const char* resource;
  const char* strings;
};

// Each name has to match the CONTAINER and NAME in its resource text, since build checks both
// against it.
const BaseDescription kBases[] = {
    {"Tbase", "enum { ID_TAGPROPERTIES = 998 };", "CONTAINER Tbase { NAME Tbase; GROUP ID_TAGPROPERTIES { } }",
     "STRINGTABLE Tbase { Tbase \"Tag\"; ID_TAGPROPERTIES \"Tag Properties\"; }"},
    {"Obase", "enum { ID_OBJECTPROPERTIES = 999 };", "CONTAINER Obase { NAME Obase; GROUP ID_OBJECTPROPERTIES { } }",
     "STRINGTABLE Obase { Obase \"Object\"; ID_OBJECTPROPERTIES \"Object Properties\"; }"},
    {"Mbase", "enum { ID_MATERIALPROPERTIES = 997 };",
     "CONTAINER Mbase { NAME Mbase; GROUP ID_MATERIALPROPERTIES { } }",
     "STRINGTABLE Mbase { Mbase \"Material\"; ID_MATERIALPROPERTIES \"Material Properties\"; }"},
    {"Mpreview", "enum { ID_MATERIALPREVIEW = 996 };",
     "CONTAINER Mpreview { NAME Mpreview; GROUP ID_MATERIALPREVIEW { } }",
     "STRINGTABLE Mpreview { Mpreview \"Preview\"; ID_MATERIALPREVIEW \"Preview\"; }"},
    {"Xbase", "enum { ID_SHADERPROPERTIES = 995 };", "CONTAINER Xbase { NAME Xbase; GROUP ID_SHADERPROPERTIES { } }",
     "STRINGTABLE Xbase { Xbase \"Shader\"; ID_SHADERPROPERTIES \"Shader Properties\"; }"},
    {"VPbase", "enum { ID_VIDEOPOSTPROPERTIES = 1000994 };",
     "CONTAINER VPbase { NAME VPbase; GROUP ID_VIDEOPOSTPROPERTIES { } }",
     "STRINGTABLE VPbase { VPbase \"Video Post\"; ID_VIDEOPOSTPROPERTIES \"Video Post\"; }"},
};

// The type found here goes into the element's DescID, picks its default settings and decides which
// settings and inner blocks it may take.
const std::map<std::string, LONG>& elementKinds() {
  static const std::map<std::string, LONG> kinds = {{"GROUP", DTYPE_GROUP},
                                                    {"LONG", DTYPE_LONG},
                                                    {"REAL", DTYPE_REAL},
                                                    {"BOOL", DTYPE_BOOL},
                                                    {"STRING", DTYPE_STRING},
                                                    {"FILENAME", DTYPE_FILENAME},
                                                    {"VECTOR", DTYPE_VECTOR},
                                                    {"COLOR", DTYPE_COLOR},
                                                    {"LINK", DTYPE_BASELISTLINK},
                                                    {"SEPARATOR", DTYPE_SEPARATOR},
                                                    {"STATICTEXT", DTYPE_STATICTEXT},
                                                    {"BUTTON", DTYPE_BUTTON},
                                                    {"BITMAPBUTTON", DTYPE_BITMAPBUTTON_DATA}};
  return kinds;
}

// One Builder reads one description. The element list and the error are the caller's and are
// shared with the Builder of an included base, while the file name, symbols and strings belong to
// each Builder alone.
class Builder {
 public:
  Builder(std::vector<DescriptionElement>& out, ResourceError& error) : out_(out), error_(error) {}

  // The depth is 0 for the resource asked for and 1 for a base it includes.
  bool build(const std::string& name, const ResourceText& resource, const ResourceText& header,
             const ResourceText& strings, int depth) {
    // Set before anything can fail, because fail and symbol report errors against this file.
    file_ = resource.file;
    ResourceBlock root;
    if (!ParseResourceHeader(header.text, header.file, symbols_, error_)) return false;
    if (!ParseResourceBlock(resource.text, file_, root, error_)) return false;
    if (root.kind != "CONTAINER" || root.name != name) return fail(root.line, "CONTAINER " + name + " expected");
    // The bases first: the resource and its strings may use their ids.
    for (const ResourceItem& item : root.items) {
      const ResourceStatement& s = item.statement;
      if (!item.block.empty() || s.keyword != "INCLUDE") continue;
      std::string base;
      if (!oneWord(s, base)) return false;
      // The base's elements enter the list here, so they precede the resource's own even when
      // INCLUDE is written after a GROUP.
      if (!include(base, s.line, depth)) return false;
    }
    // Parsed after the includes because the parser is handed the symbols, which by now hold the
    // bases' ids too.
    if (!ParseStringTable(strings.text, strings.file, "STRINGTABLE", name, symbols_, strings_, error_)) return false;
    for (const ResourceItem& item : root.items) {
      const ResourceStatement& s = item.statement;
      if (!item.block.empty()) {
        // Parent 0 marks an element that lies directly in the CONTAINER.
        if (!element(item.block[0], 0)) return false;
      } else if (s.keyword == "NAME") {
        std::string own;
        if (!oneWord(s, own)) return false;
        if (own != name) return fail(s.line, "NAME " + name + " expected");
      } else if (s.keyword != "INCLUDE") {
        return fail(s.line, "unknown statement " + s.keyword + " in CONTAINER");
      }
    }
    return true;
  }

 private:
  bool include(const std::string& base, LONG line, int depth) {
    for (const BaseDescription& b : kBases) {
      if (base != b.name) continue;
      // A base is built at depth 1, so an INCLUDE inside one would end here, which bounds the
      // nesting.
      if (depth > 0) return fail(line, "a base description includes no other");
      Builder inner(out_, error_);
      const std::string file = "the host's " + base;
      if (!inner.build(base, {file, b.resource}, {file, b.header}, {file, b.strings}, depth + 1)) return false;
      // The base's symbols are merged but its strings are not, so labels in the including resource
      // come from its own strings.
      for (const auto& [symbol, value] : inner.symbols_) {
        // emplace keeps a number that is already there. A header that itself sets ID_TAGPROPERTIES
        // to 998 agrees with Tbase and passes; with 999 it fails at the INCLUDE's line.
        auto [it, added] = symbols_.emplace(symbol, value);
        if (!added && it->second != value) return fail(line, symbol + " is " + std::to_string(it->second) + " already");
      }
      return true;
    }
    return fail(line, "the host has no base description " + base);
  }

  // An element and what it holds, after the group it lies in.
  bool element(const ResourceBlock& b, LONG parent) {
    auto kind = elementKinds().find(b.kind);
    if (kind == elementKinds().end()) return fail(b.line, "unknown element kind " + b.kind);
    if (b.name.empty()) return fail(b.line, b.kind + " without an id");
    LONG id = 0;
    if (!symbol(b.name, b.line, id)) return false;
    const LONG type = kind->second;
    const size_t index = out_.size();
    // Appended before its contents are read, so that a group precedes the elements inside it.
    out_.push_back({DescID(DescLevel(id, type, 0)), GetCustomDataTypeDefault(type), DescID(parent)});
    // A group given again (one of a base's) keeps its place; its label and settings are the new ones.
    for (size_t i = 0; i < index; ++i) {
      if (out_[i].id == out_[index].id) {
        // The new entry overwrites the old one and the spare at the end is dropped. With Tbase's
        // group at 0 and another element at 1, giving the group again leaves it at 0, and its new
        // children are appended from 2 on.
        out_[i] = out_.back();
        out_.pop_back();
        return settings(b, i, id, type);
      }
    }
    return settings(b, index, id, type);
  }

  // Fills the element at index from its block. It works on a copy of the container because nested
  // elements grow the vector, which may move its entries; the index stays good, a reference would
  // not.
  bool settings(const ResourceBlock& b, size_t index, LONG id, LONG type) {
    BaseContainer bc = out_[index].settings;
    // Looked up by the id's name, not its number. A missing text is no error here, unlike for a
    // choice of a CYCLE.
    if (auto label = strings_.find(b.name); label != strings_.end())
      bc.SetString(DESC_NAME, String(label->second.c_str()));
    for (const ResourceItem& item : b.items) {
      if (!item.block.empty()) {
        const ResourceBlock& inner = item.block[0];
        // In a GROUP, a CYCLE or ACCEPT block falls through to element, which rejects it as an
        // unknown element kind.
        if (inner.kind == "CYCLE" && inner.name.empty() && type == DTYPE_LONG) {
          if (!cycle(inner, bc)) return false;
        } else if (inner.kind == "ACCEPT" && inner.name.empty() && type == DTYPE_BASELISTLINK) {
          if (!accept(inner, bc)) return false;
        } else if (type == DTYPE_GROUP) {
          // The copy is stored before the recursion and fetched again after it, since a nested
          // block with this same id would replace this entry, and the final store would otherwise
          // undo that.
          out_[index].settings = bc;
          if (!element(inner, id)) return false;
          bc = out_[index].settings;
        } else {
          return fail(inner.line, b.kind + " " + b.name + " cannot hold " + inner.kind);
        }
      } else if (!setting(item.statement, b, type, bc)) {
        return false;
      }
    }
    out_[index].settings = bc;
    return true;
  }

  // Takes one statement of an element. A known keyword on a type that does not allow it, such as
  // MIN on a BOOL, reaches the last branch and is reported as unknown.
  bool setting(const ResourceStatement& s, const ResourceBlock& b, LONG type, BaseContainer& bc) {
    static const std::map<std::string, LONG> numbers = {{"MIN", DESC_MIN},
                                                        {"MAX", DESC_MAX},
                                                        {"STEP", DESC_STEP},
                                                        {"MINSLIDER", DESC_MINSLIDER},
                                                        {"MAXSLIDER", DESC_MAXSLIDER}};
    static const std::map<std::string, LONG> units = {{"REAL", DESC_UNIT_REAL}, {"PERCENT", DESC_UNIT_PERCENT}};
    static const std::map<std::string, LONG> guis = {{"REALSLIDER", CUSTOMGUI_REALSLIDER},
                                                     {"LINKBOX", CUSTOMGUI_LINKBOX}};
    const bool number = type == DTYPE_LONG || type == DTYPE_REAL;
    if (auto it = numbers.find(s.keyword); it != numbers.end() && number) {
      Real value = 0.0f;
      if (s.arguments.size() != 1 || !std::holds_alternative<double>(s.arguments[0]))
        return fail(s.line, s.keyword + " takes one number");
      if (!ResourceRealNumber(std::get<double>(s.arguments[0]), value))
        return fail(s.line, s.keyword + "'s number is beyond the range of a Real");
      // Limits and steps are stored as Real for LONG elements too.
      bc.SetReal(it->second, value);
      return true;
    }
    if (s.keyword == "UNIT" && number) return named(s, units, DESC_UNIT, bc);
    if (s.keyword == "CUSTOMGUI") return named(s, guis, DESC_CUSTOMGUI, bc);
    // HIDDEN, OPEN and LINE are bare words; with an argument, as in HIDDEN 1, they are rejected.
    const bool flag = s.arguments.empty();
    if (s.keyword == "HIDDEN" && flag) {
      bc.SetBool(DESC_HIDE, TRUE);
    } else if (s.keyword == "OPEN" && flag) {
      bc.SetBool(DESC_GUIOPEN, TRUE);
    } else if (s.keyword == "LINE" && flag && type == DTYPE_SEPARATOR) {
      bc.SetBool(DESC_SEPARATORLINE, TRUE);
    } else if (s.keyword == "DEFAULT" && type == DTYPE_GROUP && s.arguments.size() == 1 &&
               std::holds_alternative<double>(s.arguments[0])) {
      // DEFAULT 0 stores a closed group and any other number an open one. OPEN writes the same
      // entry, so the later of the two statements wins.
      bc.SetBool(DESC_GUIOPEN, std::get<double>(s.arguments[0]) != 0.0);
    } else {
      return fail(s.line, "unknown setting " + s.keyword + " of " + b.kind + " " + b.name);
    }
    return true;
  }

  // Stores the number that the statement's single word has in the given table; a word not in the
  // table is an error.
  bool named(const ResourceStatement& s, const std::map<std::string, LONG>& values, LONG setting, BaseContainer& bc) {
    std::string word;
    if (!oneWord(s, word)) return false;
    auto it = values.find(word);
    if (it == values.end()) return fail(s.line, "unknown " + s.keyword + " " + word);
    bc.SetLong(setting, it->second);
    return true;
  }

  bool cycle(const ResourceBlock& b, BaseContainer& bc) {
    // Starts from the choices already stored, so a second CYCLE block adds to the first.
    BaseContainer choices = bc.GetContainer(DESC_CYCLE);
    for (const ResourceItem& item : b.items) {
      const ResourceStatement& s = item.statement;
      // A nested block has no statement of its own to point at, so the error gives the line of the
      // CYCLE.
      if (!item.block.empty() || !s.arguments.empty()) return fail(b.line, "CYCLE holds only the ids of its choices");
      LONG value = 0;
      if (!symbol(s.keyword, s.line, value)) return false;
      auto text = strings_.find(s.keyword);
      if (text == strings_.end()) return fail(s.line, "no string for the choice " + s.keyword);
      // The choice's number is the key and its text the value.
      choices.SetString(value, String(text->second.c_str()));
    }
    bc.SetContainer(DESC_CYCLE, choices);
    return true;
  }

  bool accept(const ResourceBlock& b, BaseContainer& bc) {
    for (const ResourceItem& item : b.items) {
      const ResourceStatement& s = item.statement;
      if (!item.block.empty() || !s.arguments.empty() || s.keyword != "Xbase")
        return fail(b.line, "ACCEPT takes Xbase alone");
      // Set once per Xbase entry, so an empty ACCEPT block is accepted and changes nothing.
      bc.SetBool(kLinkBoxShaders, TRUE);
    }
    return true;
  }

  bool symbol(const std::string& name, LONG line, LONG& value) {
    return ResourceSymbol(symbols_, name, file_, line, value, error_);
  }

  // A number, a missing argument or a second one is an error.
  bool oneWord(const ResourceStatement& s, std::string& word) {
    if (s.arguments.size() != 1 || !std::holds_alternative<ResourceWord>(s.arguments[0]))
      return fail(s.line, s.keyword + " takes one name");
    word = std::get<ResourceWord>(s.arguments[0]).text;
    return true;
  }

  // Returns false so that a caller can report and leave in one statement. It names the resource's
  // file, so it suits faults in that text; the header and strings parsers are given their own file
  // names.
  bool fail(LONG line, const std::string& what) {
    error_ = {file_, line, what};
    return false;
  }

  std::string file_;
  std::vector<DescriptionElement>& out_;
  ResourceError& error_;
  // The numbers of this description's header plus those of the bases it includes.
  ResourceSymbols symbols_;
  std::map<std::string, std::string> strings_;
};

}  // namespace

bool BuildDescriptionResource(const std::string& name, const ResourceText& resource, const ResourceText& header,
                              const ResourceText& strings, std::vector<DescriptionElement>& elements,
                              ResourceError& error) {
  // Clearing comes first, but a failure later on leaves the elements built up to that point in the
  // list, so its contents count only on success.
  elements.clear();
  error = {};
  return Builder(elements, error).build(name, resource, header, strings, 0);
}

bool LoadDescriptionResource(const Filename& resFolder, const std::string& name,
                             std::vector<DescriptionElement>& elements, ResourceError& error) {
  const Filename folder = resFolder + Filename("description");
  const String fileName(name.c_str());
  ResourceText resource, header, strings;
  // The chain stops at the first step that fails, so the error is that step's. If a file cannot be
  // read, BuildDescriptionResource is not reached and elements keeps what the caller had in it.
  return ReadResourceFile(folder + Filename(fileName + String(".res")), resource, error) &&
         ReadResourceFile(folder + Filename(fileName + String(".h")), header, error) &&
         ReadResourceFile(ResourceStringsFile(resFolder, Filename("description") + Filename(fileName + String(".str"))),
                          strings, error) &&
         BuildDescriptionResource(name, resource, header, strings, elements, error);
}
