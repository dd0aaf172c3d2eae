// zandrel-tool: the modding command line. Reads and writes the game's packs,
// pictures, tuning files, effect files and levels, and shows effects.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "core/log.h"

namespace {

// Dispatch and help output both work from this table. Each row holds the group, the name, the
// usage line, the help text and the function that runs the command. main finds a command by
// comparing group and name, and the listings print from the same rows, so a new row is enough to
// make a command callable and listed. A pair of group and name must appear only once, because main
// stops at the first match. Listings follow row order, so the rows of a group are kept together.
const SCommand kCommands[] = {
    {"pack", "list", "PACK",
     "One line per entry: INDEX<TAB>SIZE<TAB>NAME, index from 0, the name's bytes as stored.", RunPackList},
    {"pack", "extract", "PACK NAME OUT",
     "Writes the entry's bytes as they are stored in the pack file (.img entries keep their big-endian form).",
     RunPackExtract},
    {"pack", "extract-all", "PACK DIR",
     "Writes every entry under DIR as a file named by its stored name, \"\\\" separators as folders, bytes as "
     "stored. Refuses names that cannot be files (empty parts, \".\", \"..\", \"/\", a name given twice) before "
     "writing anything; pack create DIR gives the same pack back.",
     RunPackExtractAll},
    {"pack", "create", "OUT DIR",
     "Builds a pack of every file under DIR, named by its path relative to DIR with \"\\\" separators, in byte "
     "order of the names.",
     RunPackCreate},
    {"img", "info", "PACK NAME", "Prints WIDTH HEIGHT FORMAT PITCH of the image as the game loads it (format 1 colour, 2 alpha).",
     RunImgInfo},
    {"img", "to-png", "PACK NAME OUT.png",
     "Writes the picture as PNG, with its \"m_\" mask as alpha when the pack has one; colours as the display shows "
     "them (the low bits of red and green filled from the next channel down).",
     RunImgToPng},
    {"img", "from-png", "IN.png PICTURE.img [MASK.img] [--mask-from-alpha] [--pad]",
     "Converts a PNG (even width, at most 65535 px a side) into an RGB565 .img picture, and its alpha into a mask "
     "when MASK.img is given; --mask-from-alpha writes that mask beside the picture as m_PICTURE.img. --pad adds a "
     "transparent column on the right of an odd-width picture. Warns when transparent pixels get no mask.",
     RunImgFromPng},
    {"props", "dump", "FILE", "Prints NAME<TAB>VALUE for every tuning name from index 1 on, as the game reads it.",
     RunPropsDump},
    {"props", "build", "IN.txt OUT",
     "Builds a QXPRPS10 tuning file from lines \"NAME = INTEGER\" or \"NAME<TAB>INTEGER\" (as props dump prints "
     "them; # starts a comment).",
     RunPropsBuild},
    {"effects", "list", "PICTURE_PACK TEXT_PACK ENTRY",
     "One line per effect: INDEX<TAB>NAME<TAB>FRAMES<TAB>DURATION<TAB>LAYERS.", RunEffectsList},
    {"effects", "check", "PICTURE_PACK TEXT_PACK ENTRY",
     "Reports every picture reference that does not resolve in the picture pack, one line each; exit 1 when "
     "there is one.",
     RunEffectsCheck},
    {"effects", "render", "PICTURE_PACK TEXT_PACK ENTRY EFFECT TIME OUT [--at X,Y] [--fill RGB565HEX]",
     "Draws the effect, started at time 0 at (X, Y) (default 320,240) over a screen filled with the colour "
     "(default FFFF), as presented at TIME ms. OUT ending in .rgb565 gets the raw 640x480 little-endian back "
     "buffer, any other OUT a PNG.",
     RunEffectsRender},
    {"effects", "play", "PICTURE_PACK TEXT_PACK ENTRY EFFECT [--at X,Y] [--fill RGB565HEX] [--scale N] [--seconds S]",
     "Plays the effect looping in a window until it is closed (Esc or the close button), or for S seconds; "
     "--scale N enlarges the window.",
     RunEffectsPlay},
    {"effects", "sheet", "PICTURE_PACK TEXT_PACK ENTRY OUT.png [--scale N]",
     "A contact sheet of the set: one row per effect with its name and its key frames in order.", RunEffectsSheet},
    {"level", "compile", "IN.txt OUT", "Builds a QXLSCR10 level file from its text form (see data/README.md).",
     RunLevelCompile},
    {"level", "decompile", "LEVEL OUT.txt",
     "Writes the text form of a level file; a short file is read as the game reads it (the missing fields zero), "
     "with a warning.",
     RunLevelDecompile},
    {"level", "export-tmx", "LEVEL OUT.tmx [--data ROOT] [--encoding csv|base64|zlib|gzip|zstd|xml]",
     "Writes the level as a Tiled map of 20x15 cells of 32 px: tile layers platforms, items, bombSpots and "
     "bonusSpots over tilesets of the game's pictures, object layers starts (with int property patrol) and "
     "bossPath (points where the boss flies, with mode, variant and order), the header as map properties, and the "
     "theme's background as an image layer. The tileset pictures and the background are written beside OUT.",
     RunLevelExportTmx},
    {"level", "import-tmx", "IN.tmx|IN.tmj OUT",
     "Builds a level file from a Tiled map in XML or JSON form, layers in CSV, base64 (plain, zlib, gzip or zstd) "
     "or XML; see export-tmx for the layers and properties it reads. A map that does not fit is refused naming "
     "the layer and cell; layers of other names are left out with a warning.",
     RunLevelImportTmx},
    {"level", "info", "LEVEL", "Prints KEY VALUE lines for theme, levelType, bossNumber and maxBombs.", RunLevelInfo},
    {"level", "render", "--data ROOT LEVEL OUT",
     "Draws the level's background with its platform tiles, from the packs under ROOT/FX, as the level loader "
     "composes it. OUT as for effects render.",
     RunLevelRender},
    {"level", "play", "--data ROOT LEVEL --ms T [--script FILE] [--seed N] [--trace OUT.csv] [--audio OUT.wav] [--screenshot-at MS OUT.png]... [--render seen|all]",
     "Plays the level file on the headless platform as the game starts a level, until the game clock passes T ms "
     "or the play state leaves 2, and prints playState=N score=N lives=N.",
     RunLevelPlay},
    {"level", "check", "LEVEL... [--props FILE] [--frames MS,...]",
     "Proves that each level can be played with the movement the tuning values give (FILE, or the data root's "
     "FX\\PROPERTIES\\all.qxprps10): one hero that lands, valid monsters and patrols whose ends the walkers "
     "pass, bombs on offer, items, bomb spots and bonus spots within the hero's reach at every frame time of the "
     "list (default 60,50,40), a boss path, bonus spots in a bonus level whose coins land within the hero's "
     "reach. Prints one line LEVEL: cell (COL, ROW): PROBLEM per problem and "
     "exits 1 when there is one.",
     RunLevelCheck},
    {"text", "width", "--data ROOT FONT TEXT",
     "Prints the width the game gives TEXT (UTF-8) in FONT (blue20, blue28, rose20 or rose28).", RunTextWidth},
    {"text", "render", "--data ROOT FONT TEXT OUT.png [--over RGB565HEX] [--scale N]",
     "Draws TEXT as the game's text sprite does, alpha included; --over draws it over a plain colour instead, "
     "--scale enlarges the PNG N times.",
     RunTextRender},
    {"sound", "render", "FILE OUT.wav [--seconds S] [--loop]",
     "Renders a module or a WAV sample through the game's mixer as the game plays it: 44100 Hz stereo 16-bit. "
     "A sample renders whole, a module until its end; --seconds S renders exactly S seconds (at most 600). "
     "--loop (with --seconds) loops the module as the game's looping music does, or plays the sample again at "
     "the first 1024-frame pull after it ends, as a boss keeps its sound going. Prints "
     "seconds=S peak_dbfs=P rms_dbfs=R clipped=N (values at full scale).",
     RunSoundRender},
};

// Lists the commands in table order without their help texts; the long text of one command comes
// from PrintCommandHelp.
void PrintUsage(FILE* out) {
  std::fputs(
      "usage: zandrel-tool [--log FILE] COMMAND ... \n"
      "       zandrel-tool COMMAND --help\n\n"
      "Paths of packs and files are paths on disk; entry names inside packs (\"GFX\\...\") are exact bytes.\n"
      "Exit code 0 on success, 1 on any error (one message on standard error).\n\ncommands:\n",
      out);
  for (const SCommand& c : kCommands) std::fprintf(out, "  %s %s %s\n", c.group, c.name, c.usage);
}

// Prints on standard output, since help that was asked for is a result and not an error. main
// calls it instead of running the command.
void PrintCommandHelp(const SCommand& c) {
  std::printf("usage: zandrel-tool %s %s %s\n\n%s\n", c.group, c.name, c.usage, c.help);
}

// Matches the whole argument, so "--helpme" is not help. main asks it in three places: before the
// group, in place of the command name, and among the command's arguments.
bool IsHelp(const char* a) { return std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0; }

}  // namespace

// Works from left to right: global options, then the group, then the command name, then the
// command's own arguments. Each stage either moves on or returns, with 0 for help and 1 for an
// error. A command reports failure by throwing, since main uses no return value of run; the
// handlers below turn the exception into a line on standard error and exit code 1.
int main(int argc, char** argv) {
  // Index of the first argument not yet used up. With "--log a.txt pack list P" it goes from 1 to
  // 3, so argv[3] is the group, argv[4] the command name, and the command's arguments begin at
  // argv[5].
  int first = 1;
  std::string logPath = "/dev/null";  // the engine's log lines are not the tool's output
  // Covers options before the group only. The first argument without a leading dash ends the loop,
  // and so does an empty one, because its first character is the terminator.
  while (first < argc && argv[first][0] == '-') {
    if (IsHelp(argv[first])) {
      PrintUsage(stdout);
      return 0;
    }
    // An exact match with the file as the next argument; "--log=FILE" falls through to the unknown
    // option message. When the option is given twice, the last file wins.
    if (std::strcmp(argv[first], "--log") == 0) {
      if (first + 1 >= argc) {
        std::fprintf(stderr, "zandrel-tool: --log needs a FILE (see zandrel-tool --help)\n");
        return 1;
      }
      logPath = argv[first + 1];
      first += 2;
      continue;
    }
    std::fprintf(stderr, "zandrel-tool: unknown option %s (see zandrel-tool --help)\n", argv[first]);
    return 1;
  }
  // Opened once, after the options are settled and before a command runs, so that engine log lines
  // go to the chosen file from the start.
  LogOpen(logPath);
  if (first >= argc) {
    std::fprintf(stderr, "zandrel-tool: no command given (see zandrel-tool --help)\n");
    return 1;
  }
  const char* group = argv[first];
  bool groupKnown = false;
  // The group is looked up apart from the command so that a wrong group is reported as such, and
  // so that the missing-name message and the group listing below deal only with a group that
  // exists.
  for (const SCommand& c : kCommands) groupKnown = groupKnown || std::strcmp(c.group, group) == 0;
  if (!groupKnown) {
    std::fprintf(stderr, "zandrel-tool: unknown command %s (see zandrel-tool --help)\n", group);
    return 1;
  }
  if (first + 1 >= argc) {
    std::fprintf(stderr, "zandrel-tool %s: no command given (see zandrel-tool %s --help)\n", group, group);
    return 1;
  }
  if (IsHelp(argv[first + 1])) {
    std::printf("zandrel-tool %s commands:\n", group);
    for (const SCommand& c : kCommands)
      if (std::strcmp(c.group, group) == 0) std::printf("  %s %s %s\n", c.group, c.name, c.usage);
    return 0;
  }
  for (const SCommand& c : kCommands) {
    if (std::strcmp(c.group, group) != 0 || std::strcmp(c.name, argv[first + 1]) != 0) continue;
    // Looks for help before the command sees its arguments, so "pack create OUT DIR --help" prints
    // the help and writes nothing. The position among the arguments does not matter.
    for (int i = first + 2; i < argc; ++i) {
      if (IsHelp(argv[i])) {
        PrintCommandHelp(c);
        return 0;
      }
    }
    try {
      // Skips the group and the name. The list holds copies, so a command can take its options out
      // of it while argv stays as it was.
      SArgs args = MakeArgs(argc, argv, first + 2);
      c.run(args);
      // Output to a file or pipe is buffered, so a full disk may show only at this flush. Without
      // the check the tool could return 0 for output that was never written.
      if (std::fflush(stdout) != 0) throw ToolError("cannot write to standard output");
      return 0;
    } catch (const ToolError& e) {
      std::fprintf(stderr, "zandrel-tool %s %s: %s\n", c.group, c.name, e.what());
    } catch (const std::exception& e) {
      // Failures not raised through Fail, such as std::bad_alloc or a filesystem error, end the
      // same way instead of in std::terminate.
      std::fprintf(stderr, "zandrel-tool %s %s: %s\n", c.group, c.name, e.what());
    }
    // Only a caught exception leads here, as a command that succeeds has returned above.
    return 1;
  }
  // The group exists but no row of it has this name, so the message points to the group's own
  // help.
  std::fprintf(stderr, "zandrel-tool: unknown command %s %s (see zandrel-tool %s --help)\n", group, argv[first + 1],
               group);
  return 1;
}
