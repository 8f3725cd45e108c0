// The folders a road makes for its output where none stood: the output folder named on the command line with
// the folders above it, and the folders the export makes inside it (the scene's mesh folder and texture folder).
// hostsim leaves none of them empty behind: the road removes those that are empty when it ends, whether it
// succeeded (a texture folder into which no image was baked) or failed, and a process that ends at once (a
// second Ctrl-C) removes them too while they are empty.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class OutputFolders {
 public:
  // Notes which of the folders, and of the folders above them, are not there yet.
  explicit OutputFolders(const std::vector<std::filesystem::path>& folders);
  ~OutputFolders();
  OutputFolders(const OutputFolders&) = delete;
  OutputFolders& operator=(const OutputFolders&) = delete;

  // Makes the folder with those above it, as every write makes its folders (FileUtils::makeFolders). Empty when it
  // stands, else why it cannot be made.
  static std::string make(const std::filesystem::path& folder);

  // Removes each noted folder that is empty now, the deepest first.
  void removeEmpty() const;

 private:
  // Absolute, the deepest first.
  std::vector<std::string> absent_;
};
