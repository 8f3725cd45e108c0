#include "tests/support/SceneRoundTrip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/WholeSceneLoader.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextReplacement.h"
#include "utils/files/FileUtils.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// A text cut into the runs of lines that start at each line beginning with start (and not with start + "/"); the
// text before the first such line is the head.
struct Pieces {
  std::string head;
  std::vector<std::string> items;
};

Pieces cut(const std::string& text, const std::string& start) {
  Pieces pieces;
  std::string* current = &pieces.head;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    const std::string line = text.substr(at, end - at);
    if (line.compare(0, start.size(), start) == 0 && line.compare(0, start.size() + 1, start + "/") != 0) {
      pieces.items.emplace_back();
      current = &pieces.items.back();
    }
    *current += line;
    at = end;
  }
  return pieces;
}

std::string elementName(const std::string& element) {
  const size_t open = element.find('<');
  return element.substr(open + 1, element.find('>', open) - open - 1);
}

// The document's top-level elements, each with the blank line that follows it; the last keeps "</scene>".
Pieces elementsOf(const std::string& document) { return cut(document, "\t<"); }

// The element alone: without the blank line after it, or the end of the document after the last one.
std::string withoutSceneEnd(std::string element) {
  const size_t end = element.rfind("</scene>");
  if (end != std::string::npos) element.erase(end);
  while (!element.empty() && element.back() == '\n') element.pop_back();
  return element;
}

std::string differenceText(const std::string& what, const std::string& original, const std::string& writtenBack) {
  return what + "\n--- as written first:\n" + original + "\n--- as written back:\n" + writtenBack;
}

// The settings of a renderer_settings element, without its closing line.
std::vector<std::string> settingsOf(const std::string& element) {
  std::string body = withoutSceneEnd(element);
  body.erase(body.rfind('\n') + 1);
  return cut(body, "\t\t<").items;
}

// Every setting of the original that the reader keeps is written back unchanged; the defaults of the others come
// with it.
std::string settingsDifference(const std::string& original, const std::string& writtenBack) {
  const std::vector<std::string> after = settingsOf(writtenBack);
  for (const std::string& setting : settingsOf(original)) {
    if (elementName(setting) == "polarisation") continue;  // accepted by the reader, not kept
    if (std::find(after.begin(), after.end(), setting) == after.end())
      return differenceText("A render setting is not written back as it was:", setting, writtenBack);
  }
  return "";
}

// The text between the line's first '>' and the '<' after it.
bool valueOfLine(const std::string& line, size_t& from, size_t& to) {
  from = line.find('>');
  to = from == std::string::npos ? from : line.find('<', from);
  return to != std::string::npos;
}

// What the reader changes on the way, undone where it can be and left out of the comparison where not: a relative
// file path comes back joined to the scene's folder, and the wavelengths of a tabulated spectrum (read in metres,
// kept in nanometres) may come back a unit in the last place apart, so they are compared to 14 digits.
std::string comparable(const std::string& document, const std::string& folder) {
  std::string result;
  for (size_t at = 0; at < document.size();) {
    const size_t end = std::min(document.find('\n', at), document.size() - 1) + 1;
    std::string line = document.substr(at, end - at);
    at = end;
    size_t from = 0, to = 0;
    const std::string trimmed = line.substr(line.find_first_not_of('\t'));
    if (!folder.empty() && trimmed.rfind("<path>", 0) == 0 && valueOfLine(line, from, to) && to > from + 1 &&
        !FileUtils::isPathAbsolute(line.substr(from + 1, to - from - 1))) {
      line.insert(from + 1, folder + "/");
    } else if ((trimmed.rfind("<start_wavelength>", 0) == 0 || trimmed.rfind("<end_wavelength>", 0) == 0) &&
               valueOfLine(line, from, to)) {
      char digits[64];
      std::snprintf(digits, sizeof digits, "%.14g", std::strtod(line.c_str() + from + 1, nullptr));
      line.replace(from + 1, to - from - 1, digits);
    }
    result += line;
  }
  return result;
}

std::string documentDifference(const std::string& original, const std::string& writtenBack) {
  const Pieces before = elementsOf(original);
  const Pieces after = elementsOf(writtenBack);
  if (before.head != after.head) return differenceText("The documents begin differently:", before.head, after.head);
  const auto has = [&](const char* name) {
    return std::any_of(before.items.begin(), before.items.end(),
                       [&](const std::string& element) { return elementName(element) == name; });
  };
  for (size_t i = 0; i < after.items.size(); ++i) {
    const std::string& element = after.items[i];
    const std::string name = elementName(element);
    if (i >= before.items.size()) {
      // What loading adds to a scene that lacks it.
      if ((name == "background_settings" && !has("background_settings")) ||
          (name == "renderer_settings" && !has("renderer_settings")))
        continue;
      return differenceText("Element " + std::to_string(i) + " is new:", "", element);
    }
    const std::string difference =
        name == "renderer_settings" && elementName(before.items[i]) == name
            ? settingsDifference(before.items[i], element)
            : (withoutSceneEnd(before.items[i]) == withoutSceneEnd(element)
                   ? ""
                   : differenceText("Element " + std::to_string(i) + " differs:", before.items[i], element));
    if (!difference.empty()) return difference;
  }
  if (after.items.size() < before.items.size())
    return differenceText(
        "Element " + std::to_string(after.items.size()) + " is lost:", before.items[after.items.size()], "");
  return "";
}

// Each mesh file written back holds the bytes of the original of the same name.
std::string meshFilesDifference(const std::string& originalFolder, const std::string& writtenFolder) {
  if (!fs::is_directory(writtenFolder)) return "";
  for (const fs::directory_entry& entry : fs::directory_iterator(writtenFolder)) {
    const std::string name = entry.path().filename().string();
    const std::string original = originalFolder + "/" + name;
    if (!fs::exists(original)) return "The mesh file '" + name + "' is written back under a new name.";
    if (readFile(original) != readFile(entry.path().string()))
      return "The mesh file '" + name + "' is written back with other bytes.";
  }
  return "";
}

}  // namespace

std::string sceneRoundTripDifference(const std::string& scenePath) {
  const std::string folder = FileUtils::getDirectory(scenePath);
  const std::string name = FileUtils::getFilename(scenePath);
  TemporaryFolder settings{"round_trip_settings"};
  settings.write("inifile.xml", "<config><renderer_settings></renderer_settings></config>");
  TemporaryFolder out{"round_trip"};
  const std::string target = out / name;
  try {
    Zorvan::SceneParserContext context;
    const Reference<Zorvan::SceneNodeRoot> root =
        Zorvan::SceneParser::loadScene(context, Zorvan::String(scenePath),
                                       {Zorvan::String(folder), Zorvan::String(settings.path())}, Zorvan::String());
    root->finalise(Zorvan::String(target));
    root->writeToFile(Zorvan::String(target), false);
  } catch (const Zorvan::SceneParserExcep& e) {
    return "Loading failed: " + e.message.toStdString();
  } catch (const Zorvan::ZorvanException& e) {
    return "Writing back failed: " + e.message.toStdString();
  }
  const std::string difference = documentDifference(comparable(readFile(scenePath), folder),
                                                    comparable(replaceAll(readFile(target), out.path(), folder), ""));
  if (!difference.empty()) return difference;
  const std::string meshFolder = name.substr(0, name.rfind('.')) + "_meshes";
  return meshFilesDifference(folder + "/" + meshFolder, out / meshFolder);
}

}  // namespace testsupport
