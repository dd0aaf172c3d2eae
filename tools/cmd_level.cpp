// level compile | decompile | info | render
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "game/level_file.h"
#include "level_text.h"

namespace {

SLevelFile ReadLevel(const std::string& path) {
  std::vector<uint8_t> bytes = ReadDiskFile(path);
  SLevelFile level;
  switch (ReadLevelFile(bytes.data(), bytes.size(), level)) {
    case ELevelRead::Complete: break;
    case ELevelRead::WrongMagic: Fail(path + " is not a QXLSCR10 level file");
    case ELevelRead::Short:
      Fail(path + " is " + std::to_string(bytes.size()) + " bytes; a level file has " +
           std::to_string(LEVEL_FILE_SIZE));
  }
  return level;
}

}  // namespace

void RunLevelCompile(SArgs& args) {
  ExpectCount(args, 2, "level compile IN.txt OUT");
  std::vector<uint8_t> bytes = ReadDiskFile(args.positional[0]);
  SLevelFile level = ParseLevelText(std::string(bytes.begin(), bytes.end()), args.positional[0]);
  WriteDiskFile(args.positional[1], WriteLevelFile(level));
}

void RunLevelDecompile(SArgs& args) {
  ExpectCount(args, 2, "level decompile LEVEL OUT.txt");
  WriteDiskFile(args.positional[1], FormatLevelText(ReadLevel(args.positional[0])));
}

void RunLevelInfo(SArgs& args) {
  ExpectCount(args, 1, "level info LEVEL");
  SLevelFile level = ReadLevel(args.positional[0]);
  std::printf("theme %u\nlevelType %u\nbossNumber %u\nmaxBombs %u\n", level.theme, level.levelType, level.bossNumber,
              level.maxBombs);
}
