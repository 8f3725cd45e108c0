// hostsim's wait for the renderer application the quick render launched: it reads the arguments the stand-in
// application recorded, works out the pictures they ask for (one per scene, one per item of a render queue),
// prints each picture as it appears, and says how the application ended.
#pragma once

#include "utils/files/PrivateFolder.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Where the stand-in renderer application records its arguments for this run: a file in a private folder,
// named to the application (which hostsim's plug-in starts with hostsim's environment) through
// ZORVAN_APP_ARGUMENTS_FILE, so that two runs at once never read each other's record.
class LaunchRecord {
 public:
  // Throws Zorvan::Exception when the private folder cannot be made.
  LaunchRecord();
  ~LaunchRecord();
  LaunchRecord(const LaunchRecord&) = delete;
  LaunchRecord& operator=(const LaunchRecord&) = delete;

  const std::string& path() const { return path_; }
  // The recorded argument vector; empty while there is none.
  std::vector<std::string> arguments() const;

 private:
  PrivateFolder folder_;
  std::string path_;
};

// The pictures the stand-in application draws for its argument vector, in order; none when the vector names
// no scene, or a render queue that cannot be read.
std::vector<std::string> picturesAskedFor(const std::vector<std::string>& arguments);

struct RendererWaitLimits {
  // The wait gives up when the application runs on and no new picture came for this long.
  std::chrono::seconds withoutPicture{120};
  // How often it says that it still waits.
  std::chrono::seconds progress{10};
};

// Waits until the renderer application ends (the only child process hostsim starts), printing its arguments
// and each picture it writes after runStart as it appears; a picture older than the run does not count. The
// answer is hostsim's exit status: 0 when the application ended well and left every picture, 1 (with the
// reason on the standard error stream) when not or when it runs on without a new picture for too long,
// stoppedExitStatus() when a stop was asked for.
int awaitRenderer(const LaunchRecord& record, std::filesystem::file_time_type runStart,
                  const RendererWaitLimits& limits = RendererWaitLimits());
