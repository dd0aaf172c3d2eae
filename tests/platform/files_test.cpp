#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path, const std::string& text = "x") {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Restores the data root override and $ZANDREL_DATA when a test ends.
class DataPathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* env = std::getenv("ZANDREL_DATA")) savedEnv_ = env;
    ::unsetenv("ZANDREL_DATA");
    SetDataRoot("");
  }
  void TearDown() override {
    SetDataRoot("");
    if (savedEnv_)
      ::setenv("ZANDREL_DATA", savedEnv_->c_str(), 1);
    else
      ::unsetenv("ZANDREL_DATA");
  }
  CTempDir dir_;

private:
  std::optional<std::string> savedEnv_;
};

TEST_F(DataPathsTest, OverrideComesBeforeTheEnvironmentAndTheEnvironmentBeforeTheRest) {
  ::setenv("ZANDREL_DATA", "/from/env", 1);
  SetDataRoot("/from/option");
  EXPECT_EQ(DataRoot(), "/from/option");
  SetDataRoot("");
  EXPECT_EQ(DataRoot(), "/from/env");
  ::setenv("ZANDREL_DATA", "", 1);  // empty counts as unset
  EXPECT_NE(DataRoot(), "");
  EXPECT_NE(DataRoot(), "/from/env");
}

TEST_F(DataPathsTest, WithoutOverridesTheInstalledFolderThenTheBuildTreeThenTheWorkingDirectory) {
  bool installed = fs::is_directory(std::string(ZANDREL_INSTALL_DATA_DIR) + "/FX");
  bool built = fs::is_directory(std::string(ZANDREL_BUILD_DATA_DIR) + "/FX");
  std::string expected = installed ? ZANDREL_INSTALL_DATA_DIR : built ? ZANDREL_BUILD_DATA_DIR : ".";
  EXPECT_EQ(DataRoot(), expected);
}

TEST_F(DataPathsTest, GameNamesGoUnderTheRootWithForwardSlashes) {
  SetDataRoot(dir_.Path());
  Touch(dir_.File("FX/PROPERTIES/all.qxprps10"));
  EXPECT_EQ(ResolveGamePath("FX\\PROPERTIES\\all.qxprps10"), dir_.File("FX/PROPERTIES/all.qxprps10"));
  // A root given with a trailing slash is not doubled.
  SetDataRoot(dir_.Path() + "/");
  EXPECT_EQ(ResolveGamePath("FX\\PROPERTIES\\all.qxprps10"), dir_.File("FX/PROPERTIES/all.qxprps10"));
  // A name that does not exist still resolves under the root, so opening it fails cleanly.
  EXPECT_EQ(ResolveGamePath("FX\\none.pack"), dir_.File("FX/none.pack"));
  EXPECT_EQ(OpenGameFile("FX\\none.pack", "rb"), nullptr);
}

TEST_F(DataPathsTest, OtherNamesArePathsOnDisk) {
  SetDataRoot(dir_.Path());
  Touch(dir_.File("FX/game.pack"));
  // "FX/..." is relative to the working directory, not a game name.
  EXPECT_EQ(ResolveGamePath("FX/game.pack"), "FX/game.pack");
  EXPECT_EQ(ResolveGamePath(dir_.File("FX/game.pack")), dir_.File("FX/game.pack"));
  // Backslashes of a path on disk are left alone.
  EXPECT_EQ(ResolveGamePath("a\\b"), "a\\b");
}

TEST_F(DataPathsTest, ComponentsThatDoNotExistAsWrittenMatchCaseInsensitively) {
  SetDataRoot(dir_.Path());
  Touch(dir_.File("fx/Music/theme_1.XM"), "module");
  Touch(dir_.File("fx/Music/Loading.xm"), "loading");
  struct Case {
    const char* name;
    const char* expected;  // relative to the root
  };
  const Case cases[] = {
      {"FX\\MUSIC\\Theme_1.xm", "fx/Music/theme_1.XM"},
      {"FX\\music\\THEME_1.XM", "fx/Music/theme_1.XM"},
      {"fx\\Music\\Loading.xm", "fx/Music/Loading.xm"},
      {"FX\\MUSIC\\missing.xm", "fx/Music/missing.xm"},  // matched folders, missing file as written
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveGamePath(c.name), dir_.File(c.expected)) << c.name;

  std::string bytes;
  ASSERT_TRUE(ReadGameFile("FX\\MUSIC\\THEME_1.XM", bytes));
  EXPECT_EQ(bytes, "module");
  EXPECT_FALSE(ReadGameFile("FX\\MUSIC\\missing.xm", bytes));
}

TEST_F(DataPathsTest, AnExactMatchWinsAndSeveralCaseMatchesPickTheSmallestName) {
  SetDataRoot(dir_.Path());
  Touch(dir_.File("FX/a.pack"), "lower");
  Touch(dir_.File("FX/A.pack"), "upper");
  EXPECT_EQ(ResolveGamePath("FX\\a.pack"), dir_.File("FX/a.pack"));
  EXPECT_EQ(ResolveGamePath("FX\\A.pack"), dir_.File("FX/A.pack"));
  // Neither is written "A.PACK": the smaller in byte order ("A.pack") is taken, always.
  EXPECT_EQ(ResolveGamePath("FX\\A.PACK"), dir_.File("FX/A.pack"));
}

TEST_F(DataPathsTest, ARootWhoseFxFolderDiffersInCaseServesThroughTheEnvironment) {
  Touch(dir_.File("fx/lgr.pack"), "pack");
  ::setenv("ZANDREL_DATA", dir_.Path().c_str(), 1);
  std::string bytes;
  ASSERT_TRUE(ReadGameFile("FX\\LGR.PACK", bytes));
  EXPECT_EQ(bytes, "pack");
}

TEST(WriteFileAtomicTest, ReplacesWholeAndLeavesNoTemporaryBehind) {
  CTempDir dir;
  std::string path = dir.File("option.dat");
  Touch(path, "old contents");
  ASSERT_TRUE(WriteFileAtomic(path, "new", 3));
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "new");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // A folder that does not exist: false, nothing created.
  EXPECT_FALSE(WriteFileAtomic(dir.File("no/such/folder/x"), "a", 1));
}

}  // namespace
