/*
 * Answers questions about the machine and the process, and starts other programs. The data folder
 * is found in steps: getAppDataDirectory calls getOrCreateAppDataDirectory, which calls
 * getUserAppSupportDir. Programs are started by startProgram with the attributes SpawnSettings
 * prepares. Whoever receives a child's id has to wait for it, as execute does directly and
 * openFileBrowserWindowAtLocation does in a detached thread.
 */
#include "utils/system/PlatformUtils.h"

#include <pwd.h>
#include <sys/resource.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "utils/files/FileIO.h"
#include "utils/files/FileUtils.h"
#include "utils/os/Environment.h"
#include "utils/os/ExecutablePath.h"
#include "utils/os/Launch.h"
#include "utils/os/ProcessMemory.h"

namespace PlatformUtils {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Callers append "/" and a name, so a folder path never ends with a separator (the root stays "/").
std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The value of an environment variable when it is set to an absolute path, else "".
std::string absolutePathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, so the caller moves on to its next source.
  if (value == nullptr || !isAbsolute(value)) return std::string();
  return withoutTrailingSeparators(value);
}

// Starts with the size the system suggests, or 16384 bytes without a suggestion, and doubles the
// buffer while getpwuid_r reports ERANGE. Growth stops once the buffer has reached 1 MiB; the
// error then falls through to the empty result. The entry's strings lie inside buffer, so the
// folder is copied out before the function returns.
std::string homeDirectoryFromUserDatabase() {
  long sizeHint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(sizeHint > 0 ? static_cast<size_t>(sizeHint) : 16384);
  for (;;) {
    passwd entry;
    passwd* found = nullptr;
    const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || !isAbsolute(found->pw_dir)) return std::string();
    return withoutTrailingSeparators(found->pw_dir);
  }
}

// The settings of every program started: default signal handling, no signal blocked, a process group of its
// own, and none of the parent's open files but the standard three.
class SpawnSettings {
 public:
  SpawnSettings() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setpgroup(&attributes_, 0);
    // Each attribute set above takes effect only when its flag is given at the start. The group
    // number 0 makes the child's own id its group id.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
    // Comes before the flags are stored in the attributes, so that a flag added here still counts.
    OS::closeOthersAtLaunch(actions_, flags);
    ::posix_spawnattr_setflags(&attributes_, flags);
  }
  ~SpawnSettings() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  // A copy would destroy the same actions and attributes a second time.
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Returns the raw wait status, not the exit code. A signal that interrupts the wait is no failure,
// so the wait is repeated; another error gives -1.
int waitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

// The room a limit of the process leaves above what it already uses; no bound when there is no such limit.
uint64_t roomUnder(decltype(RLIMIT_AS) resource, uint64_t used) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  const uint64_t bound = static_cast<uint64_t>(limit.rlim_cur);
  // A bound of 1000 with 300 used leaves 700. With 1200 used the result is 0, where a plain
  // unsigned subtraction would wrap to a huge room.
  return bound > used ? bound - used : 0;
}

}  // namespace

std::string getUserAppSupportDir() {
  std::string dir = absolutePathFromEnvironment("XDG_DATA_HOME");
  if (!dir.empty()) return dir;

  std::string home = absolutePathFromEnvironment("HOME");
  // The user database is asked only when HOME is missing or relative.
  if (home.empty()) home = homeDirectoryFromUserDatabase();
  if (home.empty()) throw PlatformUtilsExcep("Couldn't find the User's Application Support Path");
  // A root home contributes nothing, so the result is "/.local/share" and not "//.local/share".
  return (home == "/" ? std::string() : home) + "/.local/share";
}

std::string cfURLToPath(const std::string& url) {
  static const std::string scheme = "file://";
  if (url.compare(0, scheme.size(), scheme) != 0) return std::string();
  std::string rest = url.substr(scheme.size());
  if (rest.compare(0, 9, "localhost") == 0) rest.erase(0, 9);
  if (!isAbsolute(rest)) return std::string();  // a remote host or no path at all

  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits are checked before std::stoi sees them, since it throws on text that is no
    // number. An escape cut short by the end of the URL rejects the whole URL.
    if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
      return std::string();
    const char byte = static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
    // A zero byte would end the path early for system calls that take C strings.
    if (byte == '\0') return std::string();
    path += byte;
    // Skips the two digits; the loop's own increment steps over the percent sign.
    i += 2;
  }
  path = withoutTrailingSeparators(path);
  return path.size() < 1024 ? path : std::string();  // the 1024 bytes include the terminating zero
}

// Failures of FileUtils are rethrown as PlatformUtilsExcep, the one type getAppDataDirectory
// catches for its fallback.
std::string getOrCreateAppDataDirectory(const std::string& appFolderName) {
  const std::string dir = FileUtils::join(getUserAppSupportDir(), appFolderName);
  try {
    if (!FileUtils::fileExists(dir)) FileUtils::createDir(dir);
  } catch (const FileUtils::FileUtilsExcep& e) {
    throw PlatformUtilsExcep(e.what());
  }
  return dir;
}

std::string getAppDataDirectory() {
  try {
    return getOrCreateAppDataDirectory("Zorvan Renderer");
  } catch (const PlatformUtilsExcep&) {
    std::cerr << "WARNING: Failed to determine APPDATA dir, using 'dummy_appdata'." << std::endl;
    return "dummy_appdata";
  }
}

std::string getTempDirPath() {
  const std::string dir = absolutePathFromEnvironment("TMPDIR");
  return dir.empty() ? "/tmp" : dir;
}

int getNumLogicalProcessors() {
  const long count = sysconf(_SC_NPROCESSORS_CONF);
  return count > 0 ? static_cast<int>(count) : 1;
}

uint64_t getTotalSystemMem() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t getMemoryTheProcessMayUse() {
  const uint64_t physical = getTotalSystemMem();
  // An unknown physical size becomes the largest value, so that it cannot win the minimum below.
  // With no limits set either, the caller receives UINT64_MAX.
  uint64_t room = physical != 0 ? physical : UINT64_MAX;
  // Where the system keeps no counters, nothing is known to be used: each limit is the room still.
  OS::MemoryNow now;
  if (!OS::memoryNow(now)) now = OS::MemoryNow();
  room = std::min({room, roomUnder(RLIMIT_AS, now.addressSpace), roomUnder(RLIMIT_DATA, now.data)});
  return room;
}

void getOSVersion(int& major, int& minor, int& maintenance) {
  // Zeroed first, so that each early return below leaves the parts not yet read at 0.
  major = minor = maintenance = 0;
  utsname names;
  if (uname(&names) != 0) return;
  // The release reads like "6.1.0-18-amd64"; the numbers end at the first character that is not a digit or dot.
  int* parts[3] = {&major, &minor, &maintenance};
  const char* c = names.release;
  for (int part = 0; part < 3; ++part) {
    if (*c < '0' || *c > '9') return;
    long value = 0;
    while (*c >= '0' && *c <= '9') {
      // The last value that still takes a digit is 99999999, so the result is at most 999999999
      // and fits an int. Further digits are stepped over without being added.
      if (value < 100000000) value = value * 10 + (*c - '0');
      ++c;
    }
    *parts[part] = static_cast<int>(value);
    if (*c != '.') return;
    ++c;
  }
}

void getCPUInfo(CPUInfo& info) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned int eax, ebx, ecx, edx;
  __cpuid(0, eax, ebx, ecx, edx);
  if (static_cast<int>(eax) <= 0) throw PlatformUtilsExcep("CPUID highest_param error.");
  // CPUID leaf 0 spreads the vendor text over ebx, edx and ecx in this order, four bytes each.
  std::memcpy(info.vendor, &ebx, 4);
  std::memcpy(info.vendor + 4, &edx, 4);
  std::memcpy(info.vendor + 8, &ecx, 4);
  info.vendor[12] = '\0';

  __cpuid(1, eax, ebx, ecx, edx);
  info.mmx = (edx >> 23) & 1;
  info.sse1 = (edx >> 25) & 1;
  info.sse2 = (edx >> 26) & 1;
  info.sse3 = ecx & 1;
  info.sse4_1 = (ecx >> 19) & 1;
  info.sse4_2 = (ecx >> 20) & 1;
  // Takes the three base fields of the signature, four bits each: 0x306A9 gives stepping 9, model
  // 10 and family 6. The extended model and family bits are not merged in.
  info.stepping = eax & 0xF;
  info.model = (eax >> 4) & 0xF;
  info.family = (eax >> 8) & 0xF;

  __cpuid(0x80000000, eax, ebx, ecx, edx);
  // The brand text needs leaves 0x80000002 to 0x80000004, so the highest leaf must lie above
  // 0x80000003.
  if (eax <= 0x80000003u) throw PlatformUtilsExcep("CPUID highest_extended_param error.");
  // Three leaves of 16 bytes fill exactly the 48 bytes of brand.
  for (unsigned int leaf = 0; leaf < 3; ++leaf) {
    __cpuid(0x80000002 + leaf, eax, ebx, ecx, edx);
    const unsigned int registers[4] = {eax, ebx, ecx, edx};
    std::memcpy(info.brand + 16 * leaf, registers, 16);
  }
#else
  (void)info;
  throw PlatformUtilsExcep("CPUID highest_param error.");
#endif
}

void ignoreSigPipe() { signal(SIGPIPE, SIG_IGN); }

int getProcessID() { return static_cast<int>(getpid()); }

void sleepMilliseconds(int milliseconds) {
  timespec duration;
  // nanosleep takes less than a full second in tv_nsec, hence the split: 2500 becomes 2 s and
  // 500000000 ns.
  duration.tv_sec = milliseconds / 1000;
  duration.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  nanosleep(&duration, nullptr);
}

pid_t startProgram(const std::vector<std::string>& args, ProgramLookup lookup, int& error) {
  if (args.empty()) {
    error = EINVAL;
    return -1;
  }
  // The pointers borrow the strings of args, which must stay unchanged until the spawn call
  // returns. The closing null marks the end of the vector for the new program.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const SpawnSettings settings;
  pid_t pid = -1;
  // The posix_spawn functions return their error number instead of setting errno, so the result
  // goes straight into error.
  error = lookup == ProgramLookup::InPath
              ? posix_spawnp(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(), OS::environment())
              : posix_spawn(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(), OS::environment());
  return error == 0 ? pid : -1;
}

int execute(const std::vector<std::string>& args) {
  int error = 0;
  const pid_t pid = startProgram(args, ProgramLookup::InPath, error);
  if (pid < 0) return -1;
  return waitForChild(pid);
}

std::string getCurrentDir() {
  char buffer[4096];
  // A working folder whose path does not fit in the buffer with its terminating zero ends in the
  // exception too.
  if (getcwd(buffer, sizeof(buffer)) == nullptr) throw PlatformUtilsExcep("getcwd() failed.");
  return buffer;
}

std::string getEnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) throw PlatformUtilsExcep("getEnvironmentVariable failed.");
  return value;
}

std::string getLoggedInUserName() { return getEnvironmentVariable("USER"); }

std::string getErrorStringForCode(int errorCode) {
  return "[Unknown (error code=" + std::to_string(static_cast<uint32_t>(errorCode)) + ")]";
}

// errno keeps its value only until another call changes it, so call this directly after the
// failure.
std::string getLastErrorString() { return "[Unknown (error code=" + std::to_string(errno) + ")]"; }

std::string getFullPathToCurrentExecutable() {
  size_t needed = 0;
  std::string path = OS::executablePath(8192, needed);
  if (!path.empty()) return path;
  // Saved at once, because building the message may change errno.
  const int error = errno;
  if (error == ENAMETOOLONG)
    throw PlatformUtilsExcep("getFullPathToCurrentExecutable(): buffer too small; need size " + std::to_string(needed));
  throw PlatformUtilsExcep("getFullPathToCurrentExecutable(): the system does not say: " + FileIO::systemReason(error) +
                           ".");
}

std::string getResourceDirectoryPath() {
  return FileUtils::getDirectory(getFullPathToCurrentExecutable()) + "/../Resources";
}

void openFileBrowserWindowAtLocation(const std::string& path) {
  // Handing the file itself to xdg-open would open it with its associated program (and launch a .desktop
  // file), so the browser is pointed at the folder that holds it.
  std::string folder = path;
  struct stat info;
  // A path that cannot be examined is treated like a file, so its parent folder is opened.
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    folder = FileUtils::getDirectory(path);
    // A bare file name has no folder part and means the working folder. This also keeps folder
    // from being empty when its first character is read below.
    if (folder.empty()) folder = std::string(isAbsolute(path) ? "/" : ".");
  }
  if (folder[0] == '-') folder = "./" + folder;  // never read as an option

  int error = 0;
  const pid_t pid = startProgram({"xdg-open", folder}, ProgramLookup::InPath, error);
  if (pid < 0) return;
  // xdg-open may stay until the browser exits; reap it in the background so the caller is not held up.
  std::thread([pid] { waitForChild(pid); }).detach();
}

}  // namespace PlatformUtils
