// Operating-system queries and actions.
//
// The user's data folders, the temporary folder, processor and memory facts, environment variables, the executable's
// path, sleeping and starting programs. Failures throw PlatformUtils::PlatformUtilsExcep with a whole-sentence message.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PlatformUtils {

class PlatformUtilsExcep {
 public:
  explicit PlatformUtilsExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

struct CPUInfo {
  char vendor[13];
  bool mmx;
  bool sse1;
  bool sse2;
  bool sse3;
  bool sse4_1;
  bool sse4_2;
  uint32_t stepping;
  uint32_t model;
  uint32_t family;
  char brand[48];
};

// The absolute path, without a trailing separator, of the folder where the user's applications keep their
// data: $XDG_DATA_HOME when set and absolute, else $HOME/.local/share, else below the home directory from the
// user database. The folder is not created. Throws "Couldn't find the User's Application Support Path".
std::string getUserAppSupportDir();

// The path of a "file://" URL, percent escapes decoded, without a trailing separator; "" when the text is not
// such a URL or its path does not fit in 1024 bytes.
std::string cfURLToPath(const std::string& url);

// The application's folder inside the user's data folder, created (one level) when missing.
std::string getOrCreateAppDataDirectory(const std::string& appFolderName);
// getOrCreateAppDataDirectory("Zorvan Renderer"); on failure it warns on standard error and returns the
// relative name "dummy_appdata".
std::string getAppDataDirectory();

// $TMPDIR when it is set and absolute (without a trailing separator), else "/tmp".
std::string getTempDirPath();

// The number of configured logical processors, at least 1.
int getNumLogicalProcessors();
// The physical memory in bytes; 0 when the system does not tell.
uint64_t getTotalSystemMem();
// The bytes of memory the process may still take: the physical memory, or less where its limit of address space
// (RLIMIT_AS) or of data (RLIMIT_DATA) leaves less room above what it uses already.
uint64_t getMemoryTheProcessMayUse();
// The kernel's release numbers; missing parts are 0.
void getOSVersion(int& major, int& minor, int& maintenance);
// Throws "CPUID highest_param error." or "CPUID highest_extended_param error." (the fields filled before
// the failure keep their values).
void getCPUInfo(CPUInfo& info);

// Writing to a closed pipe or socket no longer ends the process.
void ignoreSigPipe();
int getProcessID();
// Blocks the calling thread; an interrupted sleep is not resumed.
void sleepMilliseconds(int milliseconds);

// How startProgram finds the program: looked up in PATH when its name holds no slash, or taken as given (a
// relative name is then a file in the working folder).
enum class ProgramLookup { InPath, AsGiven };

// Starts the program args[0] with the argument vector args, without a shell, so that each argument reaches it
// exactly as given, and returns without waiting for it. The program begins with every signal at its default
// handling and none blocked, whatever this process ignores or blocks, in a process group of its own (so it
// neither goes down with this process's terminal nor inherits its signal choices), and with none of this
// process's open files beyond the standard three. The child's id; -1 with the errno of the failure in error
// when it cannot be started (EINVAL for no arguments at all).
pid_t startProgram(const std::vector<std::string>& args, ProgramLookup lookup, int& error);

// Starts args[0] (looked up in PATH) as startProgram does, and waits for it. The
// result is the wait status as system() gives it (WIFEXITED/WEXITSTATUS apply), or -1 when the program could
// not be started.
int execute(const std::vector<std::string>& args);

// Throws "getcwd() failed.".
std::string getCurrentDir();

// Throws "getEnvironmentVariable failed." when the variable is not set.
std::string getEnvironmentVariable(const std::string& name);
// The USER environment variable.
std::string getLoggedInUserName();

// "[Unknown (error code=<code as unsigned>)]".
std::string getErrorStringForCode(int errorCode);
// "[Unknown (error code=<errno>)]".
std::string getLastErrorString();

// The absolute path of the running executable; when loaded as a plug-in this is the host application's.
std::string getFullPathToCurrentExecutable();
// The executable's directory followed by "/../Resources".
std::string getResourceDirectoryPath();

// Opens the folder holding the file in the desktop's file browser (xdg-open, started without a shell, with
// the folder as its argument). Does not wait for it; failures are ignored.
void openFileBrowserWindowAtLocation(const std::string& path);

}  // namespace PlatformUtils
