// What an export makes beside its scene file, so that a failed export can take it away again: the folders it
// writes into (the scene's mesh folder and its folder of baked textures) are looked at before it writes, and
// what appeared in them since is removed. What was there before stays.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "utils/files/HeldFolder.h"

class ExportLeftovers {
 public:
  // Looks at the folders before the export writes into them, and holds them (or, for one that is not there yet,
  // the folder it will be made in) open: the clean-up works in the folders looked at, whatever is put at their
  // paths meanwhile, such as a link to another folder in the place of one of them.
  explicit ExportLeftovers(const std::vector<std::string>& folders);

  // Removes a folder that did not exist before with everything in it, and in one that did what was not there
  // before (links as links, never what they lead to). Nothing thrown: what cannot be removed stays.
  void remove() const;

 private:
  struct Folder {
    std::string path;
    bool existed = false;
    HeldFolder itself;   // the folder as it was looked at, when a folder stood there
    HeldFolder holding;  // the folder it is made in, when it did not exist
    std::string name;    // its name in that folder
    std::set<std::string> entries;
  };
  std::vector<Folder> folders_;
};

// The folders an export of the scene at scenePath writes into besides the scene file: its mesh folder and the
// folder of the textures it bakes (named after textureBaseName, the scene's name without its suffix).
std::vector<std::string> exportFolders(const std::string& scenePath, const std::string& textureBaseName);
