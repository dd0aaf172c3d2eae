// level compile | decompile | info | render
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "commands.h"
#include "game/level_file.h"
#include "graphics/image.h"
#include "level_text.h"

// Compiles level text to a level file, turns it back into text, prints its header fields, and
// renders its platforms over the theme picture. The three commands that take a level file read it
// through one function, which refuses a wrong magic but only warns about a short file. The
// returned level is then complete in memory, with zeros where the file ended.
SLevelFile ReadLevelForTool(const std::string& path) {
  std::vector<uint8_t> bytes = ReadDiskFile(path);
  SLevelFile level;
  switch (ReadLevelFile(bytes.data(), bytes.size(), level)) {
    case ELevelRead::Complete: break;
    case ELevelRead::WrongMagic: Fail(path + " is not a QXLSCR10 level file");
    case ELevelRead::Short:
      // The game plays a short file: it reads the fields the file holds and
      // keeps the others from before, here zero.
      std::fprintf(stderr,
                   "zandrel-tool: warning: %s is %zu bytes; a level file has %zu: the fields after byte %zu are "
                   "read as 0\n",
                   path.c_str(), bytes.size(), LEVEL_FILE_SIZE, bytes.size());
      break;
  }
  return level;
}

void RunLevelCompile(SArgs& args) {
  ExpectCount(args, 2, "level compile IN.txt OUT");
  std::vector<uint8_t> bytes = ReadDiskFile(args.positional[0]);
  SLevelFile level = ParseLevelText(std::string(bytes.begin(), bytes.end()), args.positional[0]);
  WriteDiskFile(args.positional[1], WriteLevelFile(level));
}

void RunLevelDecompile(SArgs& args) {
  ExpectCount(args, 2, "level decompile LEVEL OUT.txt");
  WriteDiskFile(args.positional[1], FormatLevelText(ReadLevelForTool(args.positional[0])));
}

void RunLevelInfo(SArgs& args) {
  ExpectCount(args, 1, "level info LEVEL");
  SLevelFile level = ReadLevelForTool(args.positional[0]);
  std::printf("theme %u\nlevelType %u\nbossNumber %u\nmaxBombs %u\n", level.theme, level.levelType, level.bossNumber,
              level.maxBombs);
}

void RunLevelRender(SArgs& args) {
  // The option is taken out before the count, so that only LEVEL and OUT are counted, and the data
  // root is set before the resources are created.
  UseDataRoot(args.TakeOption("--data"));
  ExpectCount(args, 2, "level render --data ROOT LEVEL OUT");
  SLevelFile level = ReadLevelForTool(args.positional[0]);
  auto resources = std::make_unique<CResources>();
  CImage* theme = resources->GetBackground(level.theme);
  if (!theme)
    Fail("no background picture " + std::to_string(level.theme) + " (FX/bg" + std::to_string(level.theme) +
         ".pack) under the data root");
  // Looks up the tiles before anything is drawn, so that a missing one stops the command with its
  // cell named. With 20 columns, cell 45 is reported as (5, 2). Empty cells and values above
  // LEVEL_TILE_PICTURES are let through.
  for (int cell = 0; cell < LEVEL_CELLS; ++cell) {
    int t = level.layers[LAYER_PLATFORMS][cell];
    if (t && t <= LEVEL_TILE_PICTURES && (!resources->GetPlatformImage(t) || !resources->GetPlatformMask(t)))
      Fail("platform tile " + std::to_string(t) + " of cell (" + std::to_string(cell % LEVEL_COLS) + ", " +
           std::to_string(cell / LEVEL_COLS) + ") has no picture or mask in FX/game.pack");
  }
  CImage background;
  if (!background.Create(640, 480, IMG_FORMAT_RGB565)) Fail("out of memory");
  // Zero is black in RGB565, which gives the composition a known starting picture.
  background.FillBytes(0);
  ComposeLevelBackground(
      background, theme, level.layers[LAYER_PLATFORMS], [&](int t) { return resources->GetPlatformImage(t); },
      [&](int t) { return resources->GetPlatformMask(t); });
  WriteScreenOutput(args.positional[1], background);
}
