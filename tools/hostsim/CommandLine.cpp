#include "tools/hostsim/CommandLine.h"

#include "source/PluginVersion.h"
#include "utils/text/TerminalText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

namespace {

constexpr long kMostSamplesPerPixel = 100000;

// One option: its name, the word its value stands for in the usage (empty for an option that takes no value),
// what it does, and its value when it is not given: initial, set through set before the words are read, unless it is empty; byDefault, when not empty,
// describes a default that is no single value instead. set takes the value and answers what is wrong with it
// (empty when nothing).
struct OptionSpec {
  std::string name;
  std::string value;
  std::string what;
  std::string byDefault;
  std::function<std::string(Options&, const std::string&)> set;
  std::string initial = {};
};

struct CommandSpec {
  std::string verb;
  // What follows the options in the usage, and whether it is one file exactly or any number of them.
  std::string operands;
  bool oneFile = false;
  std::string summary;
  std::string description;
  std::vector<OptionSpec> options;
};

// A word of the command line shown in a message, escaped: it may hold anything, a line end included.
std::string quoted(const std::string& word) { return "'" + escapeForTerminal(word) + "'"; }

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - std::ptrdiff_t(end.size()),
                    [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

// A word that starts with '-' and is no negative number is an option, never the value of the one before it.
bool isOptionWord(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && !std::isdigit((unsigned char)word[1]);
}

std::string wrongValue(const std::string& option, const std::string& takes, const std::string& value) {
  return option + " takes " + takes + ", not " + quoted(value) + ".";
}

// The setting of an option whose value is taken as it is, into the text place(options) names.
template <class Place>
std::function<std::string(Options&, const std::string&)> storedIn(Place place) {
  return [place](Options& o, const std::string& v) {
    place(o) = v;
    return std::string();
  };
}

OptionSpec pluginOption(const BuildFolders& build) {
  return {"--plugin",
          "DIR",
          "the plug-in folder to load",
          "the build's, " + build.plugin,
          storedIn([](Options& o) -> std::string& { return o.plugin; }),
          build.plugin};
}

OptionSpec progressOption() {
  return {"--progress", "",
          "says each step on the standard error as it begins also where that is no terminal (a file, a pipe), one "
          "plain line each; on a terminal a step shows once it has run a second, counting its seconds",
          "steps shown on a terminal only", [](Options& o, const std::string&) {
            o.progress = true;
            return std::string();
          }};
}

const char* const kModels =
    "model files (Wavefront OBJ, PLY, .zvmesh), placed side by side with a camera framing them and sun "
    "and sky; without any, the built-in demo document";

std::vector<CommandSpec> commands(const BuildFolders& build) {
  return {
      {"",
       "",
       false,
       "starts the plug-in module",
       "Starts the plug-in module in the folder as the host does, prints its console and its registrations, and "
       "ends it.",
       {pluginOption(build)}},
      {"export",
       "[MODEL...]",
       false,
       "exports one frame of a document as a scene",
       "Exports one frame of the document through the plug-in's export, as the quick render does, to DIR/NAME.zvs "
       "with its mesh folder DIR/NAME_meshes; prints where, what the scene holds and the time taken.",
       {pluginOption(build),
        progressOption(),
        {"--out", "DIR", "the folder the scene and its mesh folder go into", "",
         storedIn([](Options& o) -> std::string& { return o.out; }), "zorvan-export"},
        {"--name", "NAME",
         "the scene's name, a file name in DIR; a name ending in .zvs is taken without it (NAME.zvs is the scene)",
         "the first model file's name, or demo",
         [](Options& o, const std::string& v) {
           // The scene gets its suffix from the export, so a name given with it is the same name.
           const std::string name =
               endsWithIgnoringCase(v, kSceneSuffix) ? v.substr(0, v.size() - std::string(kSceneSuffix).size()) : v;
           // The scene and its mesh folder stay in the --out folder: a name is no path.
           if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
             return wrongValue("--name", "a file name without a slash", v);
           // Blanks alone name a file nobody sees in a listing.
           if (name.find_first_not_of(" \t") == std::string::npos)
             return wrongValue("--name", "a file name with more than blanks", v);
           o.name = name;
           return std::string();
         }}}},
      {"quickrender",
       "[MODEL...]",
       false,
       "runs \"Render with Zorvan\" and waits for the renderer's pictures",
       "Runs the plug-in's \"Render with Zorvan\" on the document as a user would; prints the console and the "
       "arguments the launched renderer application got, waits for its pictures and prints where they are. "
       "Every quick render first empties the quick-render folder in the plug-in's settings, with the scene and "
       "picture an earlier one left there, also when --scene puts this one's scene elsewhere; a picture is kept "
       "by moving it out, or by making it with --scene in a folder of yours, where it is drawn beside the scene. "
       "Ctrl-C stops the run inside the frame being written, whose files are removed.",
       {pluginOption(build),
        progressOption(),
        {"--renderer", "DIR", "the renderer folder, taken as if chosen in the plug-in's folder dialog",
         "the one the plug-in keeps, else the build's, " + build.renderer,
         [](Options& o, const std::string& v) {
           o.quickRender.rendererFolder = v;
           o.quickRender.rendererGiven = true;
           return std::string();
         }},
        {"--frames", "A-B", "renders frames A to B (or the one frame A): a scene for each and a render queue",
         "the current frame",
         [](Options& o, const std::string& v) {
           o.quickRender.frames = parseFrameRange(v);
           return o.quickRender.frames ? std::string()
                                       : wrongValue("--frames", "a frame number A or a range A-B of them", v);
         }},
        {"--scene", "FILE.zvs", "keeps the scene in that file, and the renderer's picture beside it",
         "the quick-render folder in the plug-in's settings, emptied by every quick render",
         storedIn([](Options& o) -> std::string& { return o.quickRender.sceneFile; })}}},
      {"materials",
       "[MODEL...]",
       false,
       "writes the document's materials to a material file",
       "Writes the document's materials, converted as the export converts them, to one material file; prints the "
       "file and the materials it holds.",
       {pluginOption(build),
        progressOption(),
        {"--out", "FILE.zvm", "the material file", "", storedIn([](Options& o) -> std::string& { return o.out; }),
         "materials.zvm"}}},
      {"render",
       "[MODEL...]",
       false,
       "renders the document inside the host and saves the picture",
       "Renders the document inside the host: the host's render to the picture viewer runs the plug-in's "
       "render-settings video post, which renders through the stand-in renderer library; the host's image is "
       "saved as a PNG file. Prints each text of the render's status line as it comes (\"s/px\": samples per "
       "pixel), and where the image went. Ctrl-C stops the render; no picture is saved then.",
       {pluginOption(build),
        progressOption(),
        {"--out", "FILE.png", "where the picture is saved, a PNG file (its name ends in .png)", "",
         [](Options& o, const std::string& v) {
           // The picture is saved as PNG only: a name that says otherwise would give a file that lies.
           if (!endsWithIgnoringCase(v, ".png")) return wrongValue("--out", "a PNG file name ending in .png", v);
           o.hostRender.outFile = v;
           return std::string();
         },
         "zorvan-render.png"},
        {"--spp", "N",
         "renders until there are more than N samples per pixel, N from 1 to " + std::to_string(kMostSamplesPerPixel),
         "",
         [](Options& o, const std::string& v) {
           long samples = 0;
           const char* end = v.data() + v.size();
           const auto [stop, ec] = std::from_chars(v.data(), end, samples);
           if (ec != std::errc() || stop != end || samples < 1 || samples > kMostSamplesPerPixel)
             return wrongValue(
                 "--spp", "a whole number of samples per pixel from 1 to " + std::to_string(kMostSamplesPerPixel), v);
           o.hostRender.haltSamplesPerPixel = Real(samples);
           return std::string();
         },
         std::to_string(kDefaultHaltSamplesPerPixel)},
        {"--picture", "scene|formula",
         "what the stand-in renderer library draws: a preview of the scene, or its formula picture",
         std::string("scene, unless ") + kPictureVariable + " is set to something else",
         [](Options& o, const std::string& v) {
           o.picture = v;
           return v == "scene" || v == "formula" ? std::string() : wrongValue("--picture", "scene or formula", v);
         }}}},
      {"check",
       "SCENE.zvs",
       true,
       "loads a written scene back and checks it",
       "Loads a written scene back as the renderer does (the renderer SDK's scene loader, mesh files included) and "
       "says whether it is whole and what it holds.",
       {progressOption()}},
      {"import",
       "FILE.zvm|FILE.pzvm",
       true,
       "imports a material file into a new document",
       "Runs the plug-in's material import on a new document as a user would, choosing the file; prints the "
       "console, the messages the import showed and the materials it made.",
       {pluginOption(build), progressOption()}},
  };
}

// The words of text in lines of at most 100 characters, each after indent spaces.
std::string wrapped(const std::string& text, size_t indent) {
  std::string lines;
  std::string line;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && indent + line.size() + 1 + word.size() > 100) {
      lines += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return lines + std::string(indent, ' ') + line + "\n";
}

std::string usageLine(const CommandSpec& command) {
  std::string line = "hostsim";
  if (!command.verb.empty()) line += " " + command.verb;
  for (const OptionSpec& option : command.options)
    line.append(" [").append(option.name).append(option.value.empty() ? "" : " ").append(option.value).append("]");
  if (!command.operands.empty()) line += " " + command.operands;
  return line;
}

std::string usage(const std::vector<CommandSpec>& all) {
  std::string text;
  for (const CommandSpec& command : all) text += (text.empty() ? "usage: " : "       ") + usageLine(command) + "\n";
  return text;
}

std::string generalHelp(const std::vector<CommandSpec>& all) {
  std::string text = usage(all) + "\nA command-line host for the plug-in. The commands:\n";
  for (const CommandSpec& command : all)
    if (!command.verb.empty())
      text += "  " + command.verb + std::string(13 - command.verb.size(), ' ') + command.summary + "\n";
  text +=
      "\nWithout a command, hostsim starts the plug-in module, lists its registrations and ends it.\n"
      "'hostsim COMMAND --help' describes a command and its options; 'hostsim --version' prints the version.\n"
      "On a terminal a step that runs a second or more shows on the last line, counting its seconds; elsewhere\n"
      "(a file, a pipe) steps are said only with --progress, one line each.\n"
      "Exit status: 0 when the command did its job, 1 when it did not (stderr says why), " +
      std::to_string(kWrongCommandLineStatus) +
      " for a command line\nhostsim does not know, 128 and the signal's number when it was stopped (130 for "
      "Ctrl-C).\n";
  return text;
}

std::string commandHelp(const CommandSpec& command) {
  std::string text = "usage: " + usageLine(command) + "\n\n" + wrapped(command.description, 0);
  text += "\nOptions:\n";
  for (const OptionSpec& option : command.options)
    text +=
        "  " + option.name + (option.value.empty() ? "" : " ") + option.value + "\n" +
        wrapped(option.what + " (default: " + (option.byDefault.empty() ? option.initial : option.byDefault) + ")", 6);
  text += "  -h, --help\n      prints this help\n  --version\n      prints hostsim's version\n";
  if (!command.operands.empty())
    text += "  --\n      ends the options: every word after it is a file, also one that starts with '-'\n";
  if (command.operands == "[MODEL...]") text += "\nFiles:\n  MODEL...\n" + wrapped(kModels, 6);
  return text;
}

// How far the typed word is from a name, weighed as git weighs a mistyped command: two neighbours swapped cost
// nothing, a letter left out costs 1, a wrong letter 2, a letter too many 3. A name that starts with the word, or
// that the word starts with ("--frame", "--output"), is nearest of all.
size_t typingDistance(const std::string& typed, const std::string& name) {
  if (name.rfind(typed, 0) == 0 || typed.rfind(name, 0) == 0) return 0;
  constexpr size_t kSwap = 0, kWrong = 2, kLeftOut = 1, kTooMany = 3;
  // Three rows of the table: two back (for a swap), the last and the one being filled.
  std::vector<size_t> before(name.size() + 1), last(name.size() + 1), row(name.size() + 1);
  for (size_t j = 0; j <= name.size(); ++j) last[j] = j * kLeftOut;
  for (size_t i = 0; i < typed.size(); ++i) {
    row[0] = (i + 1) * kTooMany;
    for (size_t j = 0; j < name.size(); ++j) {
      row[j + 1] = last[j] + (typed[i] == name[j] ? 0 : kWrong);
      if (i > 0 && j > 0 && typed[i - 1] == name[j] && typed[i] == name[j - 1])
        row[j + 1] = std::min(row[j + 1], before[j - 1] + kSwap);
      row[j + 1] = std::min({row[j + 1], last[j + 1] + kTooMany, row[j] + kLeftOut});
    }
    before.swap(last);
    last.swap(row);
  }
  return last[name.size()];
}

// The names nearest the word, when they are near enough to be what was meant; else none.
std::vector<std::string> nearestNames(const std::string& word, const std::vector<std::string>& names) {
  // As git: a name that far or farther is no likely slip of the fingers.
  constexpr size_t kTooFar = 6;
  size_t nearest = kTooFar;
  std::vector<std::string> meant;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const size_t distance = typingDistance(word, name);
    if (distance >= kTooFar) continue;
    if (distance < nearest) {
      nearest = distance;
      meant.clear();
    }
    if (distance == nearest) meant.push_back(name);
  }
  if (word.size() < 2) meant.clear();
  return meant;
}

// " (did you mean X?)" with the names nearest the word; empty when none is near enough.
std::string didYouMean(const std::string& word, const std::vector<std::string>& names) {
  const std::vector<std::string> meant = nearestNames(word, names);
  if (meant.empty()) return std::string();
  std::string list;
  for (size_t i = 0; i < meant.size(); ++i) list += (i == 0 ? "" : i + 1 == meant.size() ? " or " : ", ") + meant[i];
  return " (did you mean " + list + "?)";
}

// The option of the command the word was likely meant to be, the value given with it in one word left out.
std::string likelyMeant(const CommandSpec& command, const std::string& word) {
  const std::string name = word.substr(0, word.find('='));
  if (name.size() <= 2) return std::string();
  std::vector<std::string> names;
  for (const OptionSpec& option : command.options) names.push_back(option.name);
  return didYouMean(name, names);
}

// " (--frames is an option of quickrender)" for the option of other commands the word was likely meant to be, when
// the command's own options hold none near it (they are looked at first); else empty.
std::string likelyOfAnother(const std::vector<CommandSpec>& all, const std::string& word) {
  const std::string name = word.substr(0, word.find('='));
  if (name.size() <= 2) return std::string();
  std::vector<std::string> names;
  for (const CommandSpec& other : all)
    for (const OptionSpec& option : other.options)
      if (std::find(names.begin(), names.end(), option.name) == names.end()) names.push_back(option.name);
  const std::vector<std::string> meant = nearestNames(name, names);
  if (meant.size() != 1) return std::string();
  std::string owners;
  for (const CommandSpec& other : all)
    for (const OptionSpec& option : other.options)
      if (option.name == meant.front() && !other.verb.empty()) owners += (owners.empty() ? "" : ", ") + other.verb;
  return " (" + meant.front() + " is an option of " + owners + ")";
}

std::string versionText() { return "hostsim " + PLUGIN_VERSION + " (" + PLUGIN_TITLE + ")\n"; }

CommandLine wrong(const CommandSpec& command, const std::string& why) {
  CommandLine line;
  line.outcome = CommandLine::Outcome::Wrong;
  const std::string name = command.verb.empty() ? std::string("hostsim") : "hostsim " + command.verb;
  // The words of the line it names are escaped (a second escaping leaves them as they are).
  line.text = name + ": " + escapeForTerminal(why) + "\nusage: " + usageLine(command) + "\n'" + name +
              " --help' describes it.\n";
  return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments, const BuildFolders& build) {
  const std::vector<CommandSpec> all = commands(build);
  CommandLine line;
  Options& options = line.options;
  options.quickRender.rendererFolder = build.renderer;

  size_t i = 0;
  if (i < arguments.size() && !arguments[i].empty() && arguments[i][0] != '-') options.verb = arguments[i++];
  const CommandSpec* command = nullptr;
  for (const CommandSpec& c : all)
    if (c.verb == options.verb) command = &c;
  if (!command) {
    std::vector<std::string> verbs;
    for (const CommandSpec& c : all) verbs.push_back(c.verb);
    // "help" and "version" are asked for as options.
    const std::string hint = options.verb == "help" || options.verb == "version"
                                 ? " (did you mean --" + options.verb + "?)"
                                 : didYouMean(options.verb, verbs);
    line.text = "hostsim: unknown command " + quoted(options.verb) + hint + ".\n" + usage(all);
    return line;
  }
  for (const OptionSpec& option : command->options)
    if (!option.initial.empty()) option.set(options, option.initial);

  bool optionsEnded = false;
  for (; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (!optionsEnded && (word == "-h" || word == "--help" || word == "--version")) {
      line.outcome = CommandLine::Outcome::Help;
      line.text = word == "--version"     ? versionText()
                  : command->verb.empty() ? generalHelp(all)
                                          : commandHelp(*command);
      return line;
    }
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || word.empty() || word[0] != '-') {
      if (command->operands.empty()) return wrong(*command, "takes no file, not " + quoted(word) + ".");
      options.files.push_back(word);
      continue;
    }
    const OptionSpec* option = nullptr;
    for (const OptionSpec& o : command->options)
      if (o.name == word) option = &o;
    if (!option) {
      const std::string beforeEquals = word.substr(0, word.find('='));
      if (word.find('=') != std::string::npos &&
          std::any_of(command->options.begin(), command->options.end(),
                      [&](const OptionSpec& o) { return typingDistance(beforeEquals, o.name) == 0; }))
        return wrong(*command, "unknown option " + quoted(word) + ": the value follows its option after a space (" +
                                   word.substr(0, word.find('=')) + " " + word.substr(word.find('=') + 1) + ").");
      std::string others;
      for (const CommandSpec& other : all)
        for (const OptionSpec& o : other.options)
          if (o.name == word && !other.verb.empty()) others += (others.empty() ? "" : ", ") + other.verb;
      if (!others.empty()) return wrong(*command, "unknown option " + quoted(word) + " (an option of " + others + ").");
      std::string hint = likelyMeant(*command, word);
      if (hint.empty()) hint = likelyOfAnother(all, word);
      // A word that looks like a file's name, a suffix or a folder in it, may be one that starts with '-'.
      if (hint.empty() && !command->operands.empty() && word.find_first_of("./") != std::string::npos)
        hint = " (a file whose name starts with '-' comes after --)";
      return wrong(*command, "unknown option " + quoted(word) + hint + ".");
    }
    if (option->value.empty()) {
      option->set(options, word);
      continue;
    }
    if (i + 1 == arguments.size()) return wrong(*command, option->name + " needs a value: " + option->value + ".");
    const std::string& value = arguments[++i];
    if (value.empty())
      return wrong(*command, option->name + " needs a value: " + option->value + ", not an empty word.");
    if (isOptionWord(value)) {
      const bool path =
          option->value.find("FILE") != std::string::npos || option->value.find("DIR") != std::string::npos;
      return wrong(*command, option->name + " needs a value: " + option->value + ", not the option " + quoted(value) +
                                 (path ? " (a path that starts with '-' is written ./" + value + ")." : "."));
    }
    if (const std::string problem = option->set(options, value); !problem.empty()) return wrong(*command, problem);
  }
  if (command->oneFile && options.files.size() != 1)
    return wrong(*command,
                 "takes one file, " + command->operands + "; " + std::to_string(options.files.size()) + " given.");
  line.outcome = CommandLine::Outcome::Run;
  return line;
}
