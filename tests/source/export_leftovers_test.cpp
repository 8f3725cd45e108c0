#include "source/export/ExportLeftovers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::writeFile;

// Every path below the folder, relative to it; a link as its own name, not where it leads.
std::set<std::string> tree(const fs::path& folder) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    paths.insert(entry.path().lexically_relative(folder).string());
  return paths;
}

// What a failed export made goes; what was there before it began stays, also in the folders it wrote into, and
// a link it finds there is removed as a link, never followed.
TEST(ExportLeftovers, RemovesWhatAppearedAndKeepsWhatWasThere) {
  const testsupport::TemporaryFolder folder("zv_export_leftovers");
  const fs::path root = folder.path();
  fs::create_directories(root / "scene_meshes");
  writeFile((root / "scene_meshes" / "earlier.zvmesh").string(), "earlier");
  writeFile((root / "outside.txt").string(), "outside");
  writeFile((root / "textures.other").string(), "a file where another folder would be");

  const std::vector<std::string> folders = exportFolders((root / "scene.zvs").string(), "scene");
  EXPECT_EQ(folders, (std::vector<std::string>{(root / "scene_meshes").string(), (root / "textures.scene").string()}));
  const ExportLeftovers leftovers(
      {(root / "scene_meshes").string(), (root / "textures.scene").string(), (root / "textures.other").string()});

  writeFile((root / "scene_meshes" / "new.zvmesh").string(), "new");
  fs::create_directories(root / "scene_meshes" / "sub");
  writeFile((root / "scene_meshes" / "sub" / "deep").string(), "deep");
  fs::create_symlink(root / "outside.txt", root / "scene_meshes" / "link");
  fs::create_directories(root / "textures.scene");
  writeFile((root / "textures.scene" / "baked.jpg").string(), "baked");
  leftovers.remove();

  EXPECT_EQ(tree(root),
            (std::set<std::string>{"outside.txt", "scene_meshes", "scene_meshes/earlier.zvmesh", "textures.other"}));
  EXPECT_EQ(testsupport::readFile((root / "outside.txt").string()), "outside");
}

// Another user swaps a folder the export wrote into for a link to a folder of theirs between the failure and the
// clean-up: the clean-up still works in the folder it looked at (now under another name), and what the link leads
// to stays whole, also where its names are those the export made. A folder the export was to make, swapped for a
// link likewise, goes as a link.
TEST(ExportLeftovers, AFolderSwappedForALinkLeavesTheLinksTargetWhole) {
  const testsupport::TemporaryFolder folder("zv_export_leftovers");
  const fs::path root = folder.path();
  fs::create_directories(root / "scene_meshes");
  writeFile((root / "scene_meshes" / "earlier.zvmesh").string(), "earlier");
  fs::create_directories(root / "victim");
  writeFile((root / "victim" / "a.zvmesh").string(), "victim's a");
  writeFile((root / "victim" / "b.txt").string(), "victim's b");
  const ExportLeftovers leftovers({(root / "scene_meshes").string(), (root / "textures.scene").string()});

  writeFile((root / "scene_meshes" / "a.zvmesh").string(), "new");
  fs::create_directories(root / "textures.scene");
  writeFile((root / "textures.scene" / "baked.jpg").string(), "baked");
  // The export failed; before its clean-up, both folders are moved away and links to the victim's folder put in
  // their places.
  fs::rename(root / "scene_meshes", root / "moved_meshes");
  fs::create_directory_symlink(root / "victim", root / "scene_meshes");
  fs::rename(root / "textures.scene", root / "moved_textures");
  fs::create_directory_symlink(root / "victim", root / "textures.scene");
  leftovers.remove();

  EXPECT_EQ(tree(root), (std::set<std::string>{"moved_meshes", "moved_meshes/earlier.zvmesh", "moved_textures",
                                               "moved_textures/baked.jpg", "scene_meshes", "victim", "victim/a.zvmesh",
                                               "victim/b.txt"}));
  EXPECT_EQ(testsupport::readFile((root / "victim" / "a.zvmesh").string()), "victim's a");
  EXPECT_EQ(testsupport::readFile((root / "victim" / "b.txt").string()), "victim's b");
}

}  // namespace
