/*
 * Builds the renderer's command line and starts it as a child process, keeping a list of the
 * children so that ended ones can be reaped. Launching a scene and running the pack tool both find
 * the application first and end in runApplication, which does the start. The list is shared
 * between threads, so it is read and changed only with gStartedMutex held.
 */
#include "source/RendererLaunch.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/RendererLocation.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/system/PlatformUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Applications started and not yet reaped. Launches run on the export thread and on the main thread.
std::mutex gStartedMutex;
// An entry must leave once its child is reaped, because the system may then give the same process
// id to another program.
std::vector<pid_t> gStarted;

// The caller must hold gStartedMutex, which is not recursive. With WNOHANG, waitpid returns 0 for
// a child still running, so that entry stays.
void reapEndedLocked() {
  std::erase_if(gStarted, [](pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // Ended, or no longer our child to wait for (reaped elsewhere).
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The executable of an application bundle, or the path itself for a plain executable.
std::string executableOf(std::string application) {
  while (application.size() > 1 && application.back() == '/') application.pop_back();
  const std::string suffix = ".app";
  // The folder check leaves a plain executable whose name ends in ".app" as it is. The bundle
  // "/Applications/Zorvan.app" becomes "/Applications/Zorvan.app/Contents/MacOS/Zorvan".
  if (application.size() > suffix.size() &&
      application.compare(application.size() - suffix.size(), suffix.size(), suffix) == 0 && isDirectory(application)) {
    size_t slash = application.rfind('/');
    std::string name = application.substr(slash == std::string::npos ? 0 : slash + 1);
    name.resize(name.size() - suffix.size());
    return application + "/Contents/MacOS/" + name;
  }
  return application;
}

}  // namespace

LONG computeLaunchSeed(LONG timer, Real random) {
  double seed = std::floor(double(timer) * double(random));
  // The negated comparison also catches NaN, which gives 0 just as zero and negative products do.
  if (!(seed > 0.0)) return 0;
  // Capped before the cast, since converting a double too large for LONG is undefined. Timer 1000
  // and random 0.5 give 500.
  return seed >= 2147483647.0 ? LONG(2147483647) : LONG(seed);
}

bool runApplication(const std::vector<std::string>& arguments, std::string* whyNot) {
  if (arguments.size() < 2) {
    if (whyNot) *whyNot = "there is nothing to start it on";
    return false;
  }

  std::vector<std::string> argv = arguments;
  argv[0] = executableOf(arguments[0]);

  // Taken before the start, so that a thread waiting for the children cannot miss one that runs
  // but is not listed yet.
  std::lock_guard<std::mutex> lock(gStartedMutex);
  reapEndedLocked();
  int error = 0;
  const pid_t pid = PlatformUtils::startProgram(argv, PlatformUtils::ProgramLookup::AsGiven, error);
  if (pid < 0) {
    if (whyNot) *whyNot = "'" + argv[0] + "' cannot be started: " + FileIO::systemReason(error);
    return false;
  }
  gStarted.push_back(pid);
  return true;
}

void reapEndedApplications() {
  std::lock_guard<std::mutex> lock(gStartedMutex);
  reapEndedLocked();
}

void waitForStartedApplications() {
  std::lock_guard<std::mutex> lock(gStartedMutex);
  for (const pid_t pid : gStarted) {
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again; another error, such as a child
    // already reaped, ends it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  gStarted.clear();
}

bool launchRenderer(const Filename& scenePath, bool useNetwork, LONG networkPort, const Filename& outputImage,
                    LONG haltSpp, std::string* whyNot) {
  GePrint("Launching Zorvan...");

  Filename application;
  if (!findRendererDirectory(application, true, false)) {
    if (whyNot) *whyNot = "the renderer application is not known";
    return false;
  }

  Random random;
  random.Init(ULONG(GeGetTimer()));
  Real r = random.Get01();
  LONG seed = computeLaunchSeed(GeGetTimer(), r);

  std::vector<std::string> arguments = {toStdString(application), toStdString(scenePath), "-seed",
                                        toStdString(LongToString(seed))};
  if (useNetwork) {
    for (const char* a : {"-n", "wm", "-p"}) arguments.emplace_back(a);
    arguments.push_back(toStdString(LongToString(networkPort)));
  }
  if (haltSpp != -1) {
    arguments.emplace_back("-haltspp");
    arguments.push_back(toStdString(LongToString(haltSpp)));
  }
  if (outputImage.Content()) {
    Filename image = outputImage;
    // The old suffix goes first, so "shot.tif" gives "shot.png" and not "shot.tif.png".
    image.ClearSuffix();
    arguments.emplace_back("-o");
    arguments.push_back(toStdString(image.GetDirectory()) + "/" + toStdString(image.GetFile()) + ".png");
  }
  return runApplication(arguments, whyNot);
}

void runRendererPackTool(bool pack, const String& first, const String& second) {
  Filename application;
  bool found = findRendererDirectory(application, true, true);
  // After a choice the lookup runs again, to fill application from the stored folder; if it still
  // fails, nothing is started.
  if (!found && askRendererDirectory()) found = findRendererDirectory(application, true, true);
  if (!found) return;
  runApplication({toStdString(application), pack ? "--pack" : "--unpack", toStdString(first), toStdString(second)});
}

bool packWithRenderer(const String& first, const String& second) {
  runRendererPackTool(true, first, second);
  return true;
}

void PackPzvmPc() { MessageDialog("PackPzvmPc() called on Mac!"); }
