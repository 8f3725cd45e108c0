// The host's resource files as text: the blocks of description and dialog resources and of string tables, and
// the enums of the headers that give their symbols numbers.
//
// A resource is one block `KIND [NAME] { item... }`; an item is a statement `WORD [argument[,] ...];` or a
// nested block. Arguments are words, numbers or double-quoted strings (with the escapes \" \\ \n and \t);
// `//` and `/* */` are comments. A header is C: `enum { NAME = number, NAME, ... };`, a name without a number
// following the one before; lines starting with '#' are skipped.
#pragma once

#include "platform/host/HostTypes.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

class Filename;

// Where a resource could not be taken, and why.
struct ResourceError {
  std::string file;
  LONG line = 0;
  std::string what;

  // "file:line: what" (the line left out when it is 0).
  std::string Text() const;
};

// A resource file's text and the name it goes by in errors.
struct ResourceText {
  std::string file;
  std::string text;
};

// A resource file is a few kilobytes; a larger one is no resource of the plug-in.
constexpr size_t kMaxResourceFileBytes = 1 << 20;

// The bytes of a resource file, read only when it is a regular file no larger than kMaxResourceFileBytes.
// FALSE with the reason otherwise.
bool ReadResourceFile(const Filename& file, ResourceText& text, ResourceError& error);

struct ResourceWord {
  std::string text;
};
using ResourceArgument = std::variant<ResourceWord, double, std::string>;

struct ResourceBlock;

struct ResourceStatement {
  std::string keyword;
  std::vector<ResourceArgument> arguments;
  LONG line = 0;
};

struct ResourceItem {
  // A statement, or a block when block holds one.
  ResourceStatement statement;
  std::vector<ResourceBlock> block;
};

struct ResourceBlock {
  std::string kind;
  // Empty when the block has no name.
  std::string name;
  LONG line = 0;
  std::vector<ResourceItem> items;
};

// The one top-level block of a resource file; FALSE with the line and what was wrong. The file name only
// goes into the error.
bool ParseResourceBlock(const std::string& text, const std::string& fileName, ResourceBlock& block,
                        ResourceError& error);

using ResourceSymbols = std::map<std::string, LONG>;

// The number as a LONG when it is a whole number in its range.
bool ResourceWholeNumber(double number, LONG& value);
// The number as a Real when it is within a Real's range.
bool ResourceRealNumber(double number, Real& value);

// The number of a name; FALSE with "no header defines NAME" at the file and line otherwise.
bool ResourceSymbol(const ResourceSymbols& symbols, const std::string& name, const std::string& file, LONG line,
                    LONG& value, ResourceError& error);

// Adds the names of a header's enums to the symbols; FALSE for a header that is not enums of names, or that
// gives a name that is there already another number.
bool ParseResourceHeader(const std::string& text, const std::string& fileName, ResourceSymbols& symbols,
                         ResourceError& error);

// The texts of a string table: a block of the kind (`STRINGTABLE`, `DIALOGSTRINGS`) whose statements are
// `NAME "text";`, the table's name being the one given (or none when that is empty). Each name must be one of
// the symbols or the table's own name.
bool ParseStringTable(const std::string& text, const std::string& fileName, const std::string& kind,
                      const std::string& tableName, const ResourceSymbols& symbols,
                      std::map<std::string, std::string>& strings, ResourceError& error);

// The folder of strings of the host's language inside a res folder ("strings_us" and the like), or
// "strings_us" when the language has none of the file with the relative name.
Filename ResourceStringsFile(const Filename& resFolder, const Filename& relative);
