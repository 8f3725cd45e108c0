// A process that ends at once (a second Ctrl-C) removes the temporary files and folders it made first: the hidden
// file of a replacement in hand and its private folders, wherever the replacement has got to, and it makes no new
// one after. Each case runs in a child process that ends as hostsim does then, without unwinding.
#include "utils/files/RemovedOnExit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/support/FileReading.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/files/FileReplacement.h"
#include "utils/files/PrivateFolder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Ends the process as a second Ctrl-C does, with status 0 when no new temporary can be made by then.
void endAtOnce(const std::string& folder) {
  RemovedOnExit::removeEverythingForExit();
  const bool nothingNew = !FileReplacement(folder + "/later.zvs").isOpen();
  std::_Exit(nothingNew ? 0 : 1);
}

// Removing a large folder takes long; an end at once that comes meanwhile neither waits for it nor leaves it: it
// removes that folder too (here, from another thread, while the removal is held up at its start). A removal that
// held the list's lock would make that end wait for ever: the case then ends at once with status 5 instead.
TEST(RemovedOnExitTest, AnEndAtOnceDoesNotWaitForARemovalInHand) {
  static std::string folderPath;
  testsupport::TemporaryFolder folder;
  folderPath = folder.path();
  EXPECT_EXIT(
      {
        auto textures = std::make_unique<PrivateFolder>(folder.path(), "textures_", "No folder.");
        for (const char* name : {"a.png", "b.png"}) std::ofstream(textures->path() + "/" + name) << "bytes";
        fs::create_directory(textures->path() + "/nested");
        const testsupport::ScopedFileStep whileRemoving([](FileSteps::Step step, const std::string&) {
          if (step != FileSteps::Step::WhileRemoving) return;
          std::thread([] {
            if (RemovedOnExit::listLockedForTesting()) std::_Exit(5);
            RemovedOnExit::removeEverythingForExit();
            std::_Exit(fs::is_empty(folderPath) ? 0 : 4);
          }).join();
        });
        textures.reset();
        std::_Exit(3);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(RemovedOnExitTest, AProcessThatEndsAtOnceLeavesNoTemporaryBehind) {
  static std::string folderPath;
  const struct {
    const char* moment;
    bool atTheCommit;
  } cases[] = {{"while the new content is written", false}, {"between the commit's look and its rename", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    testsupport::TemporaryFolder folder;
    folderPath = folder.path();
    const std::string target = folder.write("scene.zvs", "old");
    EXPECT_EXIT(
        {
          FileReplacement replacement(target);
          const PrivateFolder textures(folder.path(), "textures_", "No folder.");
          std::ofstream(textures.path() + "/texture.png") << "bytes";
          if (!replacement.isOpen() || !replacement.write("new", 3)) std::_Exit(2);
          if (!c.atTheCommit) endAtOnce(folder.path());
          const testsupport::ScopedFileStep atTheCommit([](FileSteps::Step step, const std::string&) {
            if (step == FileSteps::Step::BeforeRename) endAtOnce(folderPath);
          });
          replacement.commit();
          std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"scene.zvs"});
    EXPECT_EQ(testsupport::readFile(target), "old");
  }
}

// Folders made for output go only while empty, after the temporary files in them: a folder that holds a file
// written whole stays, and so do the folders above it.
TEST(RemovedOnExitTest, AProcessThatEndsAtOnceRemovesTheOutputFoldersItMadeThatAreEmpty) {
  testsupport::TemporaryFolder folder;
  const fs::path out = folder / "out";
  EXPECT_EXIT(
      {
        for (const fs::path& made : {out, out / "deep", out / "deep/scene_meshes", out / "kept"})
          RemovedOnExit::make(RemovedOnExit::Kind::EmptyFolder, [&] {
            fs::create_directory(made);
            return made.string();
          });
        std::ofstream(out / "kept/scene.zvs") << "whole";
        FileReplacement mesh((out / "deep/scene_meshes/mesh.zvmesh").string());
        if (!mesh.isOpen() || !mesh.write("part", 4)) std::_Exit(2);
        endAtOnce(folder.path());
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out"});
  EXPECT_EQ(namesIn(out), std::set<std::string>{"kept"});
  EXPECT_EQ(namesIn(out / "kept"), std::set<std::string>{"scene.zvs"});
}

// Another user moves the folder of a replacement in hand (and of a private folder) away and puts a link to a folder
// of theirs in its place, holding a file and a folder of the temporaries' names: an end at once removes the
// temporaries from the folder they were made in, and what the link leads to stays.
TEST(RemovedOnExitTest, AnEndAtOnceRemovesATemporaryFromTheFolderItWasMadeIn) {
  testsupport::TemporaryFolder folder;
  const fs::path scenes = folder / "scenes";
  const fs::path victim = folder / "victim";
  fs::create_directories(scenes);
  fs::create_directories(victim);
  testsupport::writeFile((scenes / "scene.zvs").string(), "old");
  EXPECT_EXIT(
      {
        FileReplacement replacement((scenes / "scene.zvs").string());
        if (!replacement.isOpen()) std::_Exit(2);
        const PrivateFolder textures(scenes.string(), "textures_", "No folder.");
        testsupport::writeFile(textures.path() + "/texture.png", "bytes");
        const std::string temporary = fs::path(replacement.temporaryPath()).filename().string();
        const std::string privateName = fs::path(textures.path()).filename().string();
        fs::rename(scenes, folder / "moved");
        testsupport::writeFile((victim / temporary).string(), "the victim's");
        fs::create_directory(victim / privateName);
        testsupport::writeFile((victim / privateName / "texture.png").string(), "the victim's");
        fs::create_directory_symlink(victim, scenes);
        endAtOnce(folder.path());
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(namesIn(folder / "moved"), std::set<std::string>{"scene.zvs"});
  ASSERT_EQ(namesIn(victim.string()).size(), 2u);
  for (const auto& entry : fs::recursive_directory_iterator(victim)) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(testsupport::readFile(entry.path().string()), "the victim's");
    }
  }
}

}  // namespace
