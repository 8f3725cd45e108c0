/*
 * Follows a launched renderer application until it ends, a stop is requested or no new picture
 * comes for too long, and answers an exit status. A LaunchRecord has to exist before the launch,
 * because its constructor sets the environment variable that carries the record's path to the
 * child. awaitRenderer polls that record, turns its arguments into picture paths through
 * picturesAskedFor, and ticks off each path once its file is new enough. Each round notes the
 * child's ending first but acts on it only after looking at the pictures, so those finished just
 * before the end still count.
 */
#include "tools/hostsim/RendererWait.h"

#include "platform/renderer-app/CommandLine.h"
#include "platform/renderer-app/RenderQueueFile.h"
#include "platform/renderer-app/ScenePicture.h"
#include "tools/hostsim/StopRequest.h"
#include "tools/hostsim/TerminalLines.h"
#include "utils/system/PlatformUtils.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollInterval{100};
// File times come from the kernel's coarse clock, which may lag a read of the clock by a tick.
constexpr std::chrono::milliseconds kFileTimeSlack{50};

// How the application ended; running while it has not.
struct Ending {
  bool ended = false;
  // The exit status, 128 + the signal that ended it, or -1 when it is not known.
  int status = -1;
};

// Does not block: with WNOHANG, waitpid gives 0 while a child is still running. Once ended is set
// no further wait is made, so the first status stays. A child ended by signal 9 gives 128 + 9 =
// 137.
void pollEnding(Ending& ending) {
  if (ending.ended) return;
  int status = 0;
  const pid_t pid = ::waitpid(-1, &status, WNOHANG);
  if (pid == 0) return;
  ending.ended = true;
  if (pid < 0) return;  // no child left: reaped elsewhere, its status unknown
  if (WIFEXITED(status))
    ending.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    ending.status = 128 + WTERMSIG(status);
}

bool writtenSince(const std::string& picture, fs::file_time_type since) {
  std::error_code ec;
  if (!fs::is_regular_file(picture, ec)) return false;
  const fs::file_time_type written = fs::last_write_time(picture, ec);
  // The slack counts a file stamped up to 50 ms before since as new; a time that cannot be read
  // counts as not written.
  return !ec && written + kFileTimeSlack >= since;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

LaunchRecord::LaunchRecord()
    : folder_(PlatformUtils::getTempDirPath(), "hostsim-",
              "cannot make a private folder in '" + PlatformUtils::getTempDirPath() + "'."),
      path_(folder_.path() + "/renderer-arguments") {
  ::setenv("ZORVAN_APP_ARGUMENTS_FILE", path_.c_str(), 1);
}

LaunchRecord::~LaunchRecord() { ::unsetenv("ZORVAN_APP_ARGUMENTS_FILE"); }

// A file that cannot be opened gives an empty list, which awaitRenderer takes as no record yet and
// asks again. NUL ends each argument, so blanks and line breaks inside a path survive.
std::vector<std::string> LaunchRecord::arguments() const {
  std::ifstream in(path_, std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
  return arguments;
}

std::vector<std::string> picturesAskedFor(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return {};
  const RendererApp::CommandLine line =
      RendererApp::parseCommandLine(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  if (line.packingTool || line.scenePath.empty()) return {};
  std::vector<std::string> pictures;
  try {
    for (const RendererApp::QueueItem& item : RendererApp::requestedItems(line))
      pictures.push_back(RendererApp::picturePath(item.scenePath, item.outputPath));
  } catch (const std::exception&) {
    // An exception also drops the paths gathered so far. With an empty list awaitRenderer has no
    // picture to look for and judges the run by its ending alone.
    return {};
  }
  return pictures;
}

int awaitRenderer(const LaunchRecord& record, fs::file_time_type runStart, const RendererWaitLimits& limits) {
  const Clock::time_point start = Clock::now();
  Clock::time_point lastNews = start;
  Clock::time_point lastProgress = start;
  Ending ending;
  std::vector<std::string> arguments;
  std::vector<std::string> pictures;
  std::vector<bool> seen;
  size_t seenCount = 0;
  announceStep("Waiting for the renderer application...");
  const StepEnd waitEnd;

  for (;;) {
    pollEnding(ending);
    // The application records its arguments before anything else; once it has ended, the record is final.
    if (arguments.empty()) {
      arguments = record.arguments();
      if (!arguments.empty()) {
        printLine("The renderer application was launched with:");
        for (const std::string& argument : arguments) printLine("  %s", argument.c_str());
        pictures = picturesAskedFor(arguments);
        seen.assign(pictures.size(), false);
      }
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
      if (seen[i] || !writtenSince(pictures[i], runStart)) continue;
      seen[i] = true;
      ++seenCount;
      lastNews = Clock::now();
      printLine("Picture %zu of %zu: %s", seenCount, pictures.size(), pictures[i].c_str());
    }
    if (ending.ended) break;
    // Comes after the check for the ending, so a stop requested in the round that sees the
    // application end does not replace the verdict below.
    if (stopRequested()) {
      printFailure("the renderer application goes on with its pictures; hostsim does not wait for them.");
      return stoppedExitStatus();
    }
    const Clock::time_point now = Clock::now();
    // Measured from the latest new picture, or from the start of the wait before the first one;
    // progress lines do not extend it.
    if (now - lastNews >= limits.withoutPicture) {
      printFailure(
          "the renderer application still runs, but made no new picture in %lld s; hostsim stops waiting for it.",
          static_cast<long long>(limits.withoutPicture.count()));
      return 1;
    }
    if (now - lastProgress >= limits.progress) {
      lastProgress = now;
      printLine("Waiting for the renderer application: %zu of %zu pictures after %.0f s.", seenCount, pictures.size(),
                secondsSince(start));
    }
    std::this_thread::sleep_for(kPollInterval);
  }

  // One line for a record that is not there: the application's own message before it says why.
  if (arguments.empty()) {
    const std::string status = ending.status > 0 ? ", and ended with status " + std::to_string(ending.status) : "";
    printFailure(
        "the renderer application recorded no arguments in '%s'%s; hostsim cannot tell which pictures it drew.",
        record.path().c_str(), status.c_str());
    return 1;
  }
  int rc = 0;
  // An unknown status (-1) is no failure by itself, but a picture that was not seen still makes
  // the result 1.
  if (ending.status > 0) {
    printFailure("the renderer application ended with status %d.", ending.status);
    rc = 1;
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (seen[i]) continue;
    printFailure("the renderer application left no picture at '%s'.", pictures[i].c_str());
    rc = 1;
  }
  return rc;
}
