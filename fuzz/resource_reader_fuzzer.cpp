// Feeds arbitrary bytes to the host stand-in's reader of resource files: as a symbol header, as a resource
// block and as a string table; then, so that the builders get past the names, as a description or a dialog
// resource whose header numbers every word of the input and whose strings name each of them. A dialog goes
// through files in a folder of the run, as the host reads it. A crash, a leak or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/host/DescriptionResource.h"
#include "platform/host/GeDialog.h"
#include "platform/host/HostState.h"
#include "platform/host/ResourceFile.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/system/PlatformUtils.h"
#include "utils/files/PrivateFolder.h"

namespace {

const PrivateFolder& folder() {
  static const PrivateFolder folder(PlatformUtils::getTempDirPath(), "resource_reader_fuzz_",
                                    "Failed to create the fuzzer's folder.");
  return folder;
}

// The words of the text that could be names.
std::set<std::string> words(const std::string& text) {
  std::set<std::string> out;
  std::string word;
  for (char c : text + " ") {
    const bool part = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9');
    if (part) {
      word += c;
    } else {
      if (!word.empty() && !(word[0] >= '0' && word[0] <= '9') && out.size() < 4096) out.insert(word);
      word.clear();
    }
  }
  return out;
}

class FuzzDialog : public GeDialog {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxResourceFileBytes) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ResourceError error;
  ResourceSymbols symbols;
  ParseResourceHeader(text, "fuzz.h", symbols, error);
  ResourceBlock block;
  if (!ParseResourceBlock(text, "fuzz.res", block, error)) return 0;
  std::map<std::string, std::string> strings;
  ParseStringTable(text, "fuzz.str", block.kind, block.name, symbols, strings, error);

  std::string header = "enum {\n";
  std::string table;
  LONG number = 1000;
  for (const std::string& w : words(text)) {
    header += "  " + w + " = " + std::to_string(number++) + ",\n";
    table += "  " + w + " \"" + w + "\";\n";
  }
  header += "};\n";
  if (block.kind == "CONTAINER") {
    std::vector<DescriptionElement> elements;
    BuildDescriptionResource(block.name, {"fuzz.res", text}, {"fuzz.h", header},
                             {"fuzz.str", "STRINGTABLE " + block.name + " {\n" + table + "}\n"}, elements, error);
  } else if (block.kind == "DIALOG" && !block.name.empty()) {
    const std::string res = folder().path() + "/res";
    FileUtils::createDirIfDoesNotExist(res);
    FileUtils::createDirIfDoesNotExist(res + "/dialogs");
    FileUtils::createDirIfDoesNotExist(res + "/strings_us");
    FileUtils::createDirIfDoesNotExist(res + "/strings_us/dialogs");
    FileIO::writeEntireFile(res + "/c4d_symbols.h", header);
    FileIO::writeEntireFile(res + "/dialogs/" + block.name + ".res", text);
    FileIO::writeEntireFile(res + "/strings_us/dialogs/" + block.name + ".str",
                            "DIALOGSTRINGS " + block.name + " {\n" + table + "}\n");
    HostState::get().addResourceFolder(Filename(res.c_str()));
    ResourceSymbols numbers;
    ParseResourceHeader(header, "fuzz.h", numbers, error);
    FuzzDialog dialog;
    dialog.LoadDialogResource(numbers[block.name], nullptr, 0);
    FileUtils::deleteFile(res + "/dialogs/" + block.name + ".res");
    FileUtils::deleteFile(res + "/strings_us/dialogs/" + block.name + ".str");
    // The console lines and the folder go, so that the runs do not add up.
    HostState::get().reset();
  }
  return 0;
}
