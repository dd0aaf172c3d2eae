/*
 * Checks that CResources loads packs when they are first asked for, hands back the same objects
 * until they are freed, and copes with packs that are missing or broken. A fixture writes a small
 * set of packs for each test, some of them faulty on purpose. Loading can't be seen from the
 * returned pointers alone, so the tests count the log lines of a CLogCapture. Whether the capture
 * is created before or after the CResources object therefore decides if the menu pack's lines are
 * counted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "core/log.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "resources/data_root_fixture.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"
#include "tools/tool_runner.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 2 by 2 picture of a single colour, so any pixel read back tells which file it came from.
Bytes Picture(uint16_t colour) {
  const uint16_t px[4] = {colour, colour, colour, colour};
  return EncodeImageFile(2, 2, px);
}

Bytes Mask(uint8_t alpha) {
  const uint8_t px[4] = {alpha, alpha, alpha, alpha};
  return EncodeMaskFile(2, 2, px);
}

class ResourcesTest : public DataRootTest {
protected:
  void SetUp() override {
    DataRootTest::SetUp();
    CPackWriter menu;
    menu.Add("GFX\\INTERFACE\\x.img", Picture(1));
    ASSERT_TRUE(menu.WriteFile("FX\\menu.pack"));

    CPackWriter game;  // platforms 1 and 59 complete, 2 without a mask, 3 broken
    game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_01.img", Picture(0x0101));
    game.Add("GFX\\OBJECTS\\PLATFORMS\\m_Pl_01.img", Mask(0x11));
    game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_02.img", Picture(0x0202));
    // Four bytes are fewer than the eight that stand before the pixels in a picture file, so no
    // image can come from this entry although the pack itself opens.
    game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_03.img", Bytes{1, 2, 3, 4});
    game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_59.img", Picture(0x5959));
    game.Add("GFX\\OBJECTS\\PLATFORMS\\m_Pl_59.img", Mask(0x59));
    ASSERT_TRUE(game.WriteFile("FX\\game.pack"));

    // Backgrounds 1 and 6 get the colours 0x1000 and 0x6000. Packs 3 to 5 are not written, which
    // lets a later test use background 4 as a missing one.
    for (int n : {1, 6}) {
      CPackWriter bg;
      char name[64];
      std::snprintf(name, sizeof name, "GFX\\BACKGROUNDS\\Background_%02d.img", n);
      bg.Add(name, Picture(static_cast<uint16_t>(0x1000 * n)));
      ASSERT_TRUE(bg.WriteFile("FX\\bg" + std::to_string(n) + ".pack"));
    }
    // bg2.pack opens normally but holds only a text file with another number, so the pack can be
    // had while its picture can't.
    CPackWriter bgWithoutPicture;
    bgWithoutPicture.Add("GFX\\BACKGROUNDS\\Background_03.txt", std::string_view("no"));
    ASSERT_TRUE(bgWithoutPicture.WriteFile("FX\\bg2.pack"));

    // The same contents go into two files. Boss packs 2 to 4 stay absent, and number 2 serves as
    // the missing pack below.
    CPackWriter boss;
    boss.Add("GFX\\BOSS\\a.img", Picture(5));
    ASSERT_TRUE(boss.WriteFile("FX\\boss1.pack"));
    ASSERT_TRUE(boss.WriteFile("FX\\boss5.pack"));
  }

  // Counts the announcements of a load, which appear for a failed attempt too. Repeated failures
  // of the same pack add no further line, so this is not the number of times a file was tried.
  static int Loads(const CLogCapture& log, const char* file) {
    return log.Count(std::string("Load pack FX\\") + file + "...");
  }
};

TEST_F(ResourcesTest, ConstructionLoadsTheMenuPack) {
  // The capture has to exist before the object, because the constructor itself loads the menu
  // pack.
  CLogCapture log;
  CResources res;
  EXPECT_EQ(Loads(log, "menu.pack"), 1);
  CPack* menu = res.GetMenuPack();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->FindFile("GFX\\INTERFACE\\x.img"), 0);
  EXPECT_EQ(res.GetMenuPack(), menu);
  EXPECT_EQ(Loads(log, "menu.pack"), 1);
}

TEST_F(ResourcesTest, GamePackBuildsPlatformsOnce) {
  CLogCapture log;
  CResources res;
  CImage* pl1 = res.GetPlatformImage(1);  // loads the game pack on demand
  ASSERT_NE(pl1, nullptr);
  CPack* game = res.GetGamePack();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Loads(log, "game.pack"), 1);
  // The image points straight into the pack's data, 8 bytes past the start of the file, so it
  // holds no copy of the pixels and depends on the pack staying loaded.
  EXPECT_EQ(pl1->pixels, game->GetFileData(game->FindFile("GFX\\OBJECTS\\PLATFORMS\\Pl_01.img")) + 8);
  // The last pixel of the second row is read, which also goes through the row stride.
  EXPECT_EQ(pl1->Row16(1)[1], 0x0101);
  ASSERT_NE(res.GetPlatformMask(1), nullptr);
  EXPECT_EQ(res.GetPlatformMask(1)->format, IMG_FORMAT_ALPHA);
  EXPECT_EQ(res.GetPlatformMask(1)->Row8(0)[0], 0x11);
  ASSERT_NE(res.GetPlatformImage(59), nullptr);
  EXPECT_EQ(res.GetPlatformImage(59)->Row16(0)[0], 0x5959);
  // A missing mask does not take the picture with it: platform 2 keeps its image.
  EXPECT_NE(res.GetPlatformImage(2), nullptr);
  EXPECT_EQ(res.GetPlatformMask(2), nullptr);   // not in the pack
  EXPECT_EQ(res.GetPlatformImage(3), nullptr);  // not a picture
  EXPECT_EQ(res.GetPlatformImage(40), nullptr);

  // Asking again neither reloads the pack nor rebuilds the images.
  EXPECT_EQ(res.GetGamePack(), game);
  EXPECT_EQ(res.GetPlatformImage(1), pl1);
  EXPECT_EQ(Loads(log, "game.pack"), 1);
}

TEST_F(ResourcesTest, OutOfRangeAsksLoadNothing) {
  CResources res;
  // Created after the object, so the menu pack's lines are not in it and the check for an empty
  // log at the end can hold.
  CLogCapture log;
  for (int n : {0, 60, -1}) {
    EXPECT_EQ(res.GetPlatformImage(n), nullptr) << n;
    EXPECT_EQ(res.GetPlatformMask(n), nullptr) << n;
  }
  for (int n : {0, 7}) {
    EXPECT_EQ(res.GetBackground(n), nullptr) << n;
    EXPECT_EQ(res.GetBackgroundPack(n), nullptr) << n;
  }
  for (int n : {0, 6}) {
    EXPECT_EQ(res.GetBossPack(n), nullptr) << n;
    // Freeing with a number out of range must be as quiet as asking with one.
    res.FreeBossPack(n);
  }
  res.FreeBackground(0);
  res.FreeBackground(7);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, BackgroundsComeAndGo) {
  CResources res;
  CLogCapture log;
  CImage* bg1 = res.GetBackground(1);
  ASSERT_NE(bg1, nullptr);
  EXPECT_EQ(bg1->Row16(0)[0], 0x1000);
  CPack* pack1 = res.GetBackgroundPack(1);
  // The picture is the pack's only file, hence index 0; as with the platforms, the pixels lie
  // inside the pack.
  EXPECT_EQ(bg1->pixels, pack1->GetFileData(0) + 8);
  EXPECT_EQ(res.GetBackground(1), bg1);
  EXPECT_EQ(Loads(log, "bg1.pack"), 1);

  // Freeing lets go of the pack along with the image, so the next request reads bg1.pack a second
  // time.
  res.FreeBackground(1);
  ASSERT_NE(res.GetBackground(1), nullptr);
  EXPECT_EQ(Loads(log, "bg1.pack"), 2);

  // Background 6 stays until shutdown.
  CImage* bg6 = res.GetBackground(6);
  ASSERT_NE(bg6, nullptr);
  res.FreeBackground(6);
  EXPECT_EQ(res.GetBackground(6), bg6);
  EXPECT_EQ(Loads(log, "bg6.pack"), 1);

  // A pack without its picture: the pack loads once, the image stays empty.
  EXPECT_EQ(res.GetBackground(2), nullptr);
  EXPECT_EQ(res.GetBackground(2), nullptr);
  // This call gets the pack that the failed picture requests already loaded, so three requests
  // still make one load.
  EXPECT_NE(res.GetBackgroundPack(2), nullptr);
  EXPECT_EQ(Loads(log, "bg2.pack"), 1);
}

TEST_F(ResourcesTest, BossPacksAndMissingPacks) {
  CResources res;
  CLogCapture log;
  CPack* boss1 = res.GetBossPack(1);
  ASSERT_NE(boss1, nullptr);
  EXPECT_EQ(res.GetBossPack(1), boss1);
  EXPECT_NE(res.GetBossPack(5), nullptr);
  res.FreeBossPack(1);
  EXPECT_NE(res.GetBossPack(1), nullptr);
  // One load before the free and one after it; boss pack 5 was never freed and stays at one.
  EXPECT_EQ(Loads(log, "boss1.pack"), 2);
  EXPECT_EQ(Loads(log, "boss5.pack"), 1);

  // A missing pack is tried again on the next call, and found once it is there.
  EXPECT_EQ(res.GetBossPack(2), nullptr);
  EXPECT_EQ(res.GetOthersPack(), nullptr);
  EXPECT_EQ(res.GetLgrPack(), nullptr);
  EXPECT_EQ(res.GetBackground(4), nullptr);
  // A single failed attempt so far. The successful one below brings the count to 2, and the second
  // GetOthersPack after it adds nothing.
  EXPECT_EQ(Loads(log, "others.pack"), 1);
  CPackWriter others;
  others.Add("HELP\\a.txt", std::string_view("text"));
  ASSERT_TRUE(others.WriteFile("FX\\others.pack"));
  ASSERT_NE(res.GetOthersPack(), nullptr);
  EXPECT_EQ(res.GetOthersPack()->FindFile("HELP\\a.txt"), 0);
  EXPECT_EQ(Loads(log, "others.pack"), 2);
}

TEST_F(ResourcesTest, WithoutAGamePackPlatformsAreEmpty) {
  // Removed before anything asks for it: the constructor loads only the menu pack, so the first
  // platform request is what meets the missing file.
  std::remove(DiskPath("FX\\game.pack").c_str());
  CResources res;
  CLogCapture log;
  EXPECT_EQ(res.GetPlatformImage(1), nullptr);
  EXPECT_EQ(res.GetPlatformMask(1), nullptr);
  EXPECT_EQ(res.GetGamePack(), nullptr);
  // Tried on every call, told once.
  EXPECT_EQ(Loads(log, "game.pack"), 1);
  EXPECT_EQ(log.Count("ERROR: can not open pack FX\\game.pack"), 1);
}

// A pack that cannot be loaded is tried again on every call (a player may put
// it in place while the game runs), but the log tells of it once, and again
// only after it has loaded and then fails anew.
TEST_F(ResourcesTest, AFailingPackIsToldOnceUntilItLoadsAgain) {
  // Each fault pairs a way to spoil the file at path with the one error line it must produce.
  struct SFault {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* error;
  } faults[] = {
      {"missing", [](const std::string& path) { std::remove(path.c_str()); }, "ERROR: can not open pack FX\\bg1.pack"},
      {"empty", [](const std::string& path) { WriteWholeFile(path, ""); }, "ERROR: file isn't QXPACK20"},
      {"damaged", [](const std::string& path) { WriteWholeFile(path, "QXPACK19 and some more"); },
       "ERROR: file isn't QXPACK20"},
      // A FIFO with no writer would block the open and the read for ever.
      {"a FIFO",
       [](const std::string& path) {
         // mkfifo and mkdir both fail when the path already exists, so the good pack has to go
         // first.
         std::remove(path.c_str());
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       "ERROR: can not open pack FX\\bg1.pack"},
      {"a folder",
       [](const std::string& path) {
         std::remove(path.c_str());
         ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
       },
       "ERROR: can not open pack FX\\bg1.pack"},
  };
  auto putBack = [](const std::string& path, const std::string& bytes) {
    // The path may now hold a FIFO or a folder, which must be gone before a regular file can be
    // written there. When nothing is there, remove just returns false.
    std::filesystem::remove(path);
    WriteWholeFile(path, bytes);
  };
  const std::string path = DiskPath("FX\\bg1.pack");
  // Read before the first fault, since every later repair writes these bytes back.
  const std::string good = ReadWholeFile(path);
  // One object serves all the faults, so each round also depends on the state the round before
  // left behind.
  CResources res;
  for (const SFault& fault : faults) {
    SCOPED_TRACE(fault.what);
    CLogCapture log;
    fault.make(path);
    // 500 failing requests stand for a game asking every frame; the log must still end with two
    // lines, the load and its error.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(res.GetBackgroundPack(1), nullptr);
    EXPECT_EQ(Loads(log, "bg1.pack"), 1);
    EXPECT_EQ(log.Count(fault.error), 1);
    EXPECT_EQ(log.Lines().size(), 2u);

    // Put back, it loads (with its lines); freed and broken again, it is told again.
    putBack(path, good);
    ASSERT_NE(res.GetBackgroundPack(1), nullptr);
    EXPECT_EQ(Loads(log, "bg1.pack"), 2);
    EXPECT_EQ(log.Count("Files count 1"), 1);
    // Without this the loaded pack would be handed out again and the new fault never noticed.
    res.FreeBackground(1);
    fault.make(path);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(res.GetBackgroundPack(1), nullptr);
    // The three are the first failure, the repaired load and the new failure; the ten repeats add
    // none.
    EXPECT_EQ(Loads(log, "bg1.pack"), 3);
    EXPECT_EQ(log.Count(fault.error), 2);
    putBack(path, good);
    // Loading once more makes the next fault count as new, and the free after it makes that round
    // start with no pack in memory.
    ASSERT_NE(res.GetBackgroundPack(1), nullptr);
    res.FreeBackground(1);
  }
}

}  // namespace
