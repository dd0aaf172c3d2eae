// The player files kept safe: a symbolic link stays a link and its target
// takes the new bytes, leftovers of killed saves go at the next start, and a
// FIFO or other special file in a file's place never blocks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/log.h"
#include "hints/game_events.h"
#include "save/game_property.h"
#include "save/high_scores.h"
#include "save/player_files.h"
#include "save/stored_form.h"

namespace {

namespace fs = std::filesystem;

struct SSaver {
  const char* file;
  std::function<void()> save;
};

std::vector<SSaver> Savers() {
  return {
      {"option.dat", [] { CGameProperty().Save(); }},
      {"scores2.dat",
       [] {
         CHighScores table;
         table.Insert(500);
         table.Save();
       }},
      {"hints.dat", [] { CGameEvents().WriteHints(); }},
  };
}

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class PlayerFileSafetyTest : public PlayerFolderTest {
protected:
  CTempDir elsewhere{"zandrel-saves"};
};

TEST_F(PlayerFileSafetyTest, ALinkedPlayerFileStaysALinkAndItsTargetTakesTheSave) {
  for (const SSaver& s : Savers()) {
    SCOPED_TRACE(s.file);
    // The reference bytes, saved to a plain file.
    s.save();
    const Bytes expected = ReadBytes(s.file);
    ASSERT_FALSE(expected.empty());
    fs::remove(Path(s.file));

    // A link to a file kept elsewhere (relative, through a second link).
    const std::string target = elsewhere.File(std::string("kept-") + s.file);
    WriteBytes("old", {1, 2, 3});
    fs::rename(Path("old"), target);
    fs::create_symlink(target, Path("hop"));
    fs::create_symlink("hop", Path(s.file));
    s.save();
    EXPECT_TRUE(IsLink(Path(s.file)));
    EXPECT_EQ(ReadBytes(s.file), expected);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), expected);

    // A dangling link into a folder that exists: the target is created.
    fs::remove(target);
    s.save();
    EXPECT_TRUE(IsLink(Path(s.file)));
    EXPECT_TRUE(fs::is_regular_file(target));

    // Into a folder that does not exist (a drive not mounted): the link is
    // kept, nothing is written, and the log says why.
    fs::remove(Path(s.file));
    fs::remove(Path("hop"));
    fs::create_symlink(elsewhere.File("gone/away.dat"), Path(s.file));
    CLogCapture log;
    s.save();
    EXPECT_TRUE(IsLink(Path(s.file)));
    EXPECT_FALSE(fs::exists(elsewhere.File("gone")));
    EXPECT_EQ(log.Count("which cannot be written: the link is kept"), 1);
    fs::remove(Path(s.file));
    fs::remove(target);
  }
  // No temporary file left anywhere.
  for (const auto& dir : {fs::path(elsewhere.Path())})
    for (const auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << e.path();
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// A process of its own making: a copy of this program that lives until
// killed, or a pid that has ended.
pid_t LiveCopy() {
  pid_t pid = ::fork();
  if (pid == 0) {
    for (;;) ::pause();
  }
  return pid;
}
pid_t DeadPid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(PlayerFileSafetyTest, StartUpRemovesTheLeftoversOfKilledSavesOnly) {
  const pid_t live = LiveCopy(), dead = DeadPid();
  ASSERT_GT(live, 0);
  const std::string self = std::to_string(::getpid()), alive = std::to_string(live), gone = std::to_string(dead);
  struct SCase {
    std::string name;
    bool removed;
  } cases[] = {
      {"option.dat.tmp." + gone, true},
      {"scores2.dat.tmp." + gone, true},
      {"hints.dat.tmp." + gone, true},
      {"option.dat.tmp.1", true},  // a live process, but not a copy of the game
      {"option.dat.tmp." + alive, false},
      {"hints.dat.tmp." + self, false},
      {"option.dat.tmp.x" + gone, false},  // not our pattern
      {"option.dat.tmp.", false},
      {"other.dat.tmp." + gone, false},
      {"option.dat", false},
  };
  for (const SCase& c : cases) WriteBytes(c.name, {7});
  // A leftover beside the target of a linked file goes too.
  fs::create_symlink(elsewhere.File("kept.dat"), Path("scores2.dat"));
  const std::string besideTarget = elsewhere.File("kept.dat.tmp." + gone);
  std::ofstream(besideTarget) << "x";

  RemoveStalePlayerTempFiles();
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  for (const SCase& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
  EXPECT_FALSE(fs::exists(besideTarget));
}

TEST_F(PlayerFileSafetyTest, AFifoInAPlayerFilesPlaceDoesNotBlockTheRead) {
  for (const SSaver& s : Savers()) {
    SCOPED_TRACE(s.file);
    ASSERT_EQ(::mkfifo(Path(s.file).c_str(), 0600), 0);
    std::vector<uint8_t> stored;
    EXPECT_FALSE(ReadStoredFile(Path(s.file), stored));  // no writer: would block for ever
    fs::remove(Path(s.file));
  }
  CGameProperty property;
  ASSERT_EQ(::mkfifo(Path("option.dat").c_str(), 0600), 0);
  CLogCapture log;
  property.Load();
  EXPECT_EQ(log.Count("Can't Read option.dat"), 1);
}

}  // namespace
