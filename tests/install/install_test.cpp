// The install tree: this build installed with cmake --install into a
// temporary prefix holds the two programs, the open data set where the game
// finds it on its own, the desktop entry, the icons, the metainfo and the
// manual pages, and the desktop's own checkers accept them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/png.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct SResult {
  int code = -1;
  std::string output;  // standard output and error together
};

// Runs a shell command line; its arguments are quoted by the caller.
SResult Shell(const std::string& command) {
  SResult r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  int status = ::pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Have(const char* program) { return Shell(std::string("command -v ") + program).code == 0; }

// One install per run of the suite: the tree is only read.
class Installed : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    prefix = new CTempDir("zandrel-install");
    installResult = Shell(Quote(ZANDREL_CMAKE) + " --install " + Quote(ZANDREL_BUILD_DIR) + " --prefix " +
                          Quote(prefix->Path()));
  }
  static void TearDownTestSuite() {
    delete prefix;
    prefix = nullptr;
  }
  void SetUp() override { ASSERT_EQ(installResult.code, 0) << installResult.output; }
  static fs::path Root() { return prefix->Path(); }
  static fs::path Share() { return Root() / "share"; }

  static CTempDir* prefix;
  static SResult installResult;
};
CTempDir* Installed::prefix = nullptr;
SResult Installed::installResult;

TEST_F(Installed, BothProgramsAreInBinAndRun) {
  for (const char* program : {"zandrel", "zandrel-tool"}) {
    SCOPED_TRACE(program);
    fs::path path = Root() / "bin" / program;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
  }
  SResult version = Shell(Quote((Root() / "bin" / "zandrel").string()) + " --version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.output, std::string("zandrel ") + ZANDREL_VERSION_TEXT + "\n");
  EXPECT_EQ(Shell(Quote((Root() / "bin" / "zandrel-tool").string()) + " --help").code, 0);
}

// Built without the data set (the sanitizer presets): nothing of it to install.
#ifdef ZANDREL_INSTALLS_DATA
#define NEEDS_DATA() (void)0
#else
#define NEEDS_DATA() GTEST_SKIP() << "built without the data set"
#endif

TEST_F(Installed, TheOpenDataSetIsInShareAndTheGameFindsItWithoutData) {
  NEEDS_DATA();
  // The same files as the build's FX, byte for byte.
  fs::path built = fs::path(ZANDREL_BUILD_DIR) / "FX", installed = Share() / "zandrel" / "FX";
  std::map<std::string, uintmax_t> a, b;
  for (const auto& e : fs::recursive_directory_iterator(built))
    if (e.is_regular_file()) a[fs::relative(e.path(), built).string()] = e.file_size();
  for (const auto& e : fs::recursive_directory_iterator(installed))
    if (e.is_regular_file()) b[fs::relative(e.path(), installed).string()] = e.file_size();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_EQ(ReadText(built / "menu.pack"), ReadText(installed / "menu.pack"));

  // Run from elsewhere with no data option: the installed tree is the one
  // read, not the build tree the program was made in. A pack taken out of
  // the installed tree is missed.
  CTempDir home;
  std::ofstream(home.File("close.txt")) << "500 close\n";
  auto run = [&](const std::string& log) {
    return Shell("cd " + Quote(home.Path()) + " && env -u ZANDREL_DATA XDG_DATA_HOME=" + Quote(home.Path()) + " " +
                 Quote((Root() / "bin" / "zandrel").string()) + " --headless --script close.txt --log " +
                 Quote(home.File(log)));
  };
  ASSERT_EQ(run("whole.log").code, 0);
  std::string whole = ReadText(home.File("whole.log"));
  EXPECT_NE(whole.find("Load pack FX\\lgr.pack..."), std::string::npos) << whole;
  EXPECT_EQ(whole.find("can not open pack"), std::string::npos) << whole;
  fs::path lgr = installed / "lgr.pack";
  fs::path aside = Root() / "lgr.pack.aside";
  fs::rename(lgr, aside);
  SResult partial = run("partial.log");
  fs::rename(aside, lgr);
  ASSERT_EQ(partial.code, 0) << partial.output;
  EXPECT_NE(ReadText(home.File("partial.log")).find("\"ERROR: can not open pack FX\\lgr.pack\""), std::string::npos);
}

TEST_F(Installed, TheIconsAreThereAtEverySize) {
  NEEDS_DATA();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    std::string dir = std::to_string(size) + "x" + std::to_string(size);
    fs::path icon = Share() / "icons" / "hicolor" / dir / "apps" / (std::string(ZANDREL_APP_ID) + ".png");
    SRgbPicture picture;
    ASSERT_TRUE(ReadPng(icon.string(), picture));
    EXPECT_EQ(picture.width, size);
    EXPECT_EQ(picture.height, size);
  }
}

TEST_F(Installed, TheDesktopEntryStartsTheGameWithItsIcon) {
  fs::path entry = Share() / "applications" / (std::string(ZANDREL_APP_ID) + ".desktop");
  std::string text = ReadText(entry);
  for (const std::string& line :
       {std::string("Exec=zandrel\n"), std::string("Icon=") + ZANDREL_APP_ID + "\n", std::string("Type=Application\n"),
        std::string("Categories=Game;ArcadeGame;\n"), std::string("StartupWMClass=") + ZANDREL_APP_ID + "\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  if (!Have("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed (scripts/deps)";
  SResult check = Shell("desktop-file-validate " + Quote(entry.string()));
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_EQ(check.output, "");
}

TEST_F(Installed, TheMetainfoPassesAppstreamValidation) {
  fs::path metainfo = Share() / "metainfo" / (std::string(ZANDREL_APP_ID) + ".metainfo.xml");
  std::string text = ReadText(metainfo);
  EXPECT_NE(text.find(std::string("<id>") + ZANDREL_APP_ID + "</id>"), std::string::npos);
  EXPECT_NE(text.find(std::string("<launchable type=\"desktop-id\">") + ZANDREL_APP_ID + ".desktop</launchable>"),
            std::string::npos);
  if (!Have("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed (scripts/deps)";
  SResult check = Shell("appstreamcli validate --no-net " + Quote(metainfo.string()));
  EXPECT_EQ(check.code, 0) << check.output;
}

TEST_F(Installed, TheManualPagesRenderAndNameEveryOptionAndCommand) {
  fs::path game = Share() / "man" / "man6" / "zandrel.6", tool = Share() / "man" / "man1" / "zandrel-tool.1";
  std::string gamePage = ReadText(game), toolPage = ReadText(tool);
  ASSERT_FALSE(gamePage.empty());
  ASSERT_FALSE(toolPage.empty());
  // Every option of --help is in the game's page ("\-" is roff's minus).
  SResult help = Shell(Quote((Root() / "bin" / "zandrel").string()) + " --help");
  std::istringstream lines(help.output);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    size_t dash = line.find("--");
    if (line.rfind("  --", 0) != 0) continue;
    std::string option = line.substr(dash, line.find(' ', dash) - dash);
    std::string roff;
    for (char c : option) roff += c == '-' ? "\\-" : std::string(1, c);
    bool found = gamePage.find(".B " + roff) != std::string::npos || gamePage.find(".BI " + roff) != std::string::npos;
    EXPECT_TRUE(found) << option;
    ++options;
  }
  EXPECT_GE(options, 14);
  // Every command of the tool's usage is in its page.
  SResult usage = Shell(Quote((Root() / "bin" / "zandrel-tool").string()) + " --help");
  std::istringstream toolLines(usage.output);
  int commands = 0;
  bool listed = false;  // the lines after "commands:"
  for (std::string line; std::getline(toolLines, line);) {
    listed = listed || line == "commands:";
    std::istringstream words(line);
    std::string command, sub;
    if (!listed || line.rfind("  ", 0) != 0 || !(words >> command >> sub)) continue;
    std::string roffSub;
    for (char c : sub) roffSub += c == '-' ? "\\-" : std::string(1, c);
    EXPECT_NE(toolPage.find(command + " " + roffSub), std::string::npos) << command << " " << sub;
    ++commands;
  }
  EXPECT_GE(commands, 20);
  if (!Have("groff")) GTEST_SKIP() << "groff is not installed";
  for (const fs::path& page : {game, tool}) {
    SResult render = Shell("groff -man -Tutf8 -ww -z " + Quote(page.string()));
    EXPECT_EQ(render.code, 0) << page;
    EXPECT_EQ(render.output, "") << page;  // no warnings
  }
}

}  // namespace
