// docs/modding.md as a modder follows it: every command of its sh blocks,
// in order, in one shell, with the game and the tool in the bin/ folder of
// an install prefix and the open data set in its share/zandrel/FX. The my_*
// files a modder brings are made here; the game runs headless and closes.
#include <gtest/gtest.h>

#if defined(ZANDREL_GEN_FONTS_PATH) && defined(ZANDREL_GAME_PATH)

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuild = ZANDREL_BUILD_DATA_DIR;

// The lines of every ```sh block, in order.
std::vector<std::string> GuideCommands(const std::string& markdown) {
  std::vector<std::string> out;
  std::istringstream in(markdown);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      inside = !inside && line == "```sh";
      continue;
    }
    if (inside) out.push_back(line);
  }
  return out;
}

TEST(ModdingGuide, EveryCommandRunsAgainstTheInstalledGame) {
  std::string guide = ReadWholeFile(std::string(ZANDREL_DOCS_DIR) + "/modding.md");
  ASSERT_FALSE(guide.empty());
  std::vector<std::string> commands = GuideCommands(guide);
  ASSERT_GE(commands.size(), 30u);

  CTempDir root("zandrel-guide");
  fs::path prefix = fs::path(root.Path()) / "prefix", home = fs::path(root.Path()) / "home";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "zandrel");
  fs::create_directories(home);
  fs::copy_file(ZANDREL_GAME_PATH, prefix / "bin" / "zandrel");
  fs::copy_file(ZANDREL_TOOL_PATH, prefix / "bin" / "zandrel-tool");
  fs::copy(kBuild + "/FX", prefix / "share" / "zandrel" / "FX", fs::copy_options::recursive);

  // The modder's own files: a hero picture, a sound, a module.
  ASSERT_EQ(RunTool({"img", "to-png", kBuild + "/FX/game.pack", "GFX\\EFFECTS\\HERO\\stand_00.img",
                     (home / "work-my_stand.png").string()})
                .code,
            0);
  fs::create_directories(home / "work");
  fs::rename(home / "work-my_stand.png", home / "work" / "my_stand.png");
  fs::copy_file(kBuild + "/FX/SOUNDS/Hero_win.wav", home / "work" / "my_jump.wav");
  fs::copy_file(kBuild + "/FX/MUSIC/Bonus.xm", home / "work" / "my_theme.xm");
  WriteWholeFile((home / "close.txt").string(), "20000 close\n");

  std::string script =
      "export PATH=\"" + (prefix / "bin").string() + ":/usr/bin:/bin\"\n"
      "export HOME=\"" + home.string() + "\" XDG_DATA_HOME=\"" + home.string() + "/.local/share\"\n"
      "unset ZANDREL_DATA\n"
      "cd \"$HOME\"\n";
  for (const std::string& c : commands) {
    // The game itself runs headless, closes by itself and keeps its log.
    if (c.rfind("zandrel ", 0) == 0)
      script += "zandrel() { command zandrel --headless --script \"$HOME/close.txt\" --log \"$HOME/game.log\" \"$@\"; }\n";
    script += c + "\n";
  }
  WriteWholeFile(root.File("guide.sh"), script);
  SRunResult r = RunProgram("/bin/bash", {"-euo", "pipefail", "-x", root.File("guide.sh")});
  ASSERT_EQ(r.code, 0) << r.err << r.out;

  // What the guide promises happened, in the mod and not in the install.
  fs::path mod = home / "zandrel-mod" / "FX";
  SRunResult props = RunTool({"props", "dump", (mod / "PROPERTIES" / "all.qxprps10").string()});
  EXPECT_NE(props.out.find("HERO_RUN_VX\t180\n"), std::string::npos);
  EXPECT_EQ(ReadWholeFile((mod / "SOUNDS" / "Hero_jump.wav").string()),
            ReadWholeFile(kBuild + "/FX/SOUNDS/Hero_win.wav"));
  EXPECT_EQ(ReadWholeFile((prefix / "share" / "zandrel" / "FX" / "others.pack").string()),
            ReadWholeFile(kBuild + "/FX/others.pack"));
  SRunResult hero = RunTool({"pack", "extract", (mod / "others.pack").string(), "EFFECTS\\hero.effects",
                             root.File("hero.effects")});
  ASSERT_EQ(hero.code, 0) << hero.err;
  std::string heroText = ReadWholeFile(root.File("hero.effects"));
  EXPECT_NE(heroText.find(" -24 -55 "), std::string::npos);
  EXPECT_EQ(heroText.find(" -20 -47 "), std::string::npos);
  std::string log = ReadWholeFile((home / "game.log").string());
  EXPECT_NE(log.find("Load pack FX\\others.pack..."), std::string::npos) << log;
  EXPECT_NE(log.find("Change form GAME_BEGIN->MAIN_MENU"), std::string::npos) << log;
  for (const char* made : {"work/level001.tmx", "work/level001.png", "work/hero.png", "work/hero-sheet.png",
                           "work/theme-check.wav", "work/zandrel-platforms.png"})
    EXPECT_TRUE(fs::exists(home / made)) << made;
}

}  // namespace

#endif
