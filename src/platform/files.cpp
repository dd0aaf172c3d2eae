#include "platform/files.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_files.h"
#endif

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex& PathLock() {
  static std::mutex lock;
  return lock;
}
std::string& DataRootOverride() {
  static std::string root;
  return root;
}
std::string& PlayerFolderOverride() {
  static std::string folder;
  return folder;
}

bool IsDir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void MakeDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && !IsDir(partial)) ::mkdir(partial.c_str(), 0755);
    }
    if (i < path.size()) partial += path[i];
  }
}

// Finds the entry of dir matching name case-insensitively; empty if none.
// When several match ("a" and "A"), the smallest name in byte order wins, so
// the choice does not depend on the order the file system lists them in.
std::string MatchInDir(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::string();
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || found.compare(e->d_name) > 0))
      found = e->d_name;
  }
  ::closedir(d);
  return found;
}

// Walks the components of path; one that does not exist as written is
// matched case-insensitively in its folder.
std::string ResolveCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  std::string out;
  bool absolute = path[0] == '/';
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) {
      if (i == 0 && absolute) out = "/";
      continue;
    }
    std::string candidate = out.empty() ? part : (out.back() == '/' ? out + part : out + "/" + part);
    if (!Exists(candidate) && part != "." && part != "..") {
      std::string match = MatchInDir(out, part);
      if (!match.empty())
        candidate = out.empty() ? match : (out.back() == '/' ? out + match : out + "/" + match);
    }
    out = candidate;
  }
  return out;
}

// The folder of the running program; empty when it cannot be told.
std::string ProgramFolder() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = 0;
  std::string folder(path);
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// A root serves when it holds an "FX" folder, in whatever case.
bool HoldsFx(const std::string& root) { return IsDir(ResolveCase(root + "/FX")); }

}  // namespace

void SetDataRoot(const std::string& root) {
  std::lock_guard<std::mutex> guard(PathLock());
  DataRootOverride() = root;
}

std::string DataRoot() {
  {
    std::lock_guard<std::mutex> guard(PathLock());
    if (!DataRootOverride().empty()) return DataRootOverride();
  }
  if (const char* env = std::getenv("ZANDREL_DATA"); env && *env) return env;
#ifdef ZANDREL_RELATIVE_DATA_DIR
  // An installed game: share/zandrel beside the bin/ folder the program is
  // in, wherever the tree was installed.
  if (std::string exe = ProgramFolder(); !exe.empty()) {
    std::string installed = exe + "/" + ZANDREL_RELATIVE_DATA_DIR;
    if (HoldsFx(installed)) return installed;
  }
#endif
#ifdef ZANDREL_INSTALL_DATA_DIR
  if (HoldsFx(ZANDREL_INSTALL_DATA_DIR)) return ZANDREL_INSTALL_DATA_DIR;
#endif
#ifdef ZANDREL_BUILD_DATA_DIR
  if (HoldsFx(ZANDREL_BUILD_DATA_DIR)) return ZANDREL_BUILD_DATA_DIR;
#endif
  return ".";
}

std::string ResolveGamePath(const std::string& name) {
  // Only "FX\..." is a game name: "FX/..." is a path on disk like any other,
  // relative to the working directory.
  bool isGameName = name.size() >= 3 && (name[0] == 'F' || name[0] == 'f') &&
                    (name[1] == 'X' || name[1] == 'x') && name[2] == '\\';
  std::string path;
  if (isGameName) {
    path = DataRoot();
    if (!path.empty() && path.back() != '/') path += '/';
    for (char c : name) path += (c == '\\') ? '/' : c;
  } else {
    path = name;
  }
  return ResolveCase(path);
}

FILE* OpenGameFile(const std::string& name, const char* mode) {
  return std::fopen(ResolveGamePath(name).c_str(), mode);
}

bool ReadGameFile(const std::string& name, std::string& bytes) {
  FILE* f = OpenGameFile(name, "rb");
  if (!f) return false;
  bytes.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

void SetPlayerFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(PathLock());
  PlayerFolderOverride() = folder;
}

std::string PlayerFolder() {
  std::string folder;
  {
    std::lock_guard<std::mutex> guard(PathLock());
    folder = PlayerFolderOverride();
  }
  if (folder.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg == '/')
      folder = std::string(xdg) + "/Orvalo/Zandrel";
    else if (home && *home)
      folder = std::string(home) + "/.local/share/Orvalo/Zandrel";
    else
      return "data";  // no home: the relative folder, not created
  }
  MakeDirs(folder);
  return folder;
}

std::string PlayerFilePath(const std::string& fileName) { return PlayerFolder() + "/" + fileName; }

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = (std::fflush(f) == 0) && ok;
#ifndef __EMSCRIPTEN__
  ok = (::fsync(::fileno(f)) == 0) && ok;
#endif
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
#ifdef __EMSCRIPTEN__
  // In the browser a save lasts once it is back in IndexedDB, which this
  // writes (there fsync would wait for the same, and cannot be called from
  // the page's own events).
  if (ok) WebPlayerFileSaved();
#endif
  return ok;
}
