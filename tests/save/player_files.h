// Test helpers for the player files: a fresh player folder per test, raw file
// access, and a write that fails half-way as a full disk would.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_dir.h"

using Bytes = std::vector<uint8_t>;

class PlayerFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = PlayerFolder();
    SetPlayerFolder(folder_.Path());
  }
  void TearDown() override { SetPlayerFolder(previous_); }

  std::string Path(const std::string& name) const { return folder_.File(name); }

  Bytes ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteBytes(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Names of everything in the folder (a leftover temporary file shows here).
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_.Path()))
      names.push_back(e.path().filename().string());
    return names;
  }

private:
  CTempDir folder_{"zandrel-player"};
  std::string previous_;
};

// While alive, no file of this process may grow past `limit` bytes: writes
// beyond it fail as on a full disk. Holds for root too.
class CFileSizeLimit {
public:
  explicit CFileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~CFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
  rlimit old_{};
  void (*previousHandler_)(int) = nullptr;
};
