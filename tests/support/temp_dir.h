// A temporary folder removed with everything in it when the object dies.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Makes a uniquely named folder and is its sole owner; copying is deleted because two owners would
// both remove the same tree.
class CTempDir {
public:
  explicit CTempDir(const std::string& prefix = "zandrel") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name; an empty path marks
    // failure.
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~CTempDir() {
    // With an error code, remove_all reports a failed removal without throwing, which in a
    // destructor would end the program.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};
