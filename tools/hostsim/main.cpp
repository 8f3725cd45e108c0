// hostsim: a command-line host. `hostsim --plugin <folder>` starts the plug-in in the folder as the host
// does, prints its console and its registrations, and ends it.
#include "platform/host/harness/HostHarness.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr, "usage: hostsim --plugin <plug-in folder>\n");
  return 2;
}

void printConsoleFrom(const HostHarness& host, size_t& printed) {
  std::vector<std::string> lines = host.console();
  for (; printed < lines.size(); ++printed) std::printf("%s\n", lines[printed].c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc)
      folder = argv[++i];
    else
      return usage();
  }
  if (folder.empty()) return usage();

  int rc = 0;
  {
    HostHarness host;
    size_t printed = 0;
    bool started = host.startPlugin(folder);
    printConsoleFrom(host, printed);
    std::vector<PluginRecord> records = host.registrations();
    std::printf("Registrations: %zu\n", records.size());
    for (const PluginRecord& r : records) std::printf("  %s\n", HostHarness::describeRegistration(r).c_str());
    if (!started) {
      std::fprintf(stderr, "hostsim: %s\n", host.error().c_str());
      rc = 1;
    }
    host.end();
    printConsoleFrom(host, printed);
  }
  std::fflush(stdout);
  return rc;
}
