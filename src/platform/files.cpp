#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::vector<std::string> DataRootCandidates() {
  {
    std::lock_guard<std::mutex> guard(PathLock());
    if (!DataRootOverride().empty()) return {DataRootOverride()};
  }
  if (const char* env = std::getenv("ZANDREL_DATA"); env && *env) return {env};
  std::vector<std::string> roots;
#ifdef ZANDREL_RELATIVE_DATA_DIR
  // An installed game: share/zandrel beside the bin/ folder the program is
  // in, wherever the tree was installed.
  if (std::string exe = ProgramFolder(); !exe.empty()) roots.push_back(exe + "/" + ZANDREL_RELATIVE_DATA_DIR);
#endif
#ifdef ZANDREL_INSTALL_DATA_DIR
  roots.push_back(ZANDREL_INSTALL_DATA_DIR);
#endif
#ifdef ZANDREL_BUILD_DATA_DIR
  roots.push_back(ZANDREL_BUILD_DATA_DIR);
#endif
  roots.push_back(".");
  return roots;
}

std::string DataRoot() {
  std::vector<std::string> roots = DataRootCandidates();
  for (size_t i = 0; i + 1 < roots.size(); ++i)
    if (HoldsFx(roots[i])) return roots[i];
  return roots.back();
}

bool DataRootHoldsFx() { return HoldsFx(DataRoot()); }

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

FILE* OpenRegularFile(const std::string& path, const char* mode) {
  if (!mode || !*mode) {
    errno = EINVAL;
    return nullptr;
  }
  const bool plus = std::strchr(mode, '+') != nullptr;
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // no wait for a FIFO's other end
  switch (mode[0]) {
    case 'r': flags |= plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT; break;
    case 'a': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = why;
    return nullptr;
  }
  // Truncated only now that it is known to be a plain file.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || (mode[0] == 'w' && ::ftruncate(fd, 0) != 0)) {
    int why = errno;
    ::close(fd);
    errno = why;
    return nullptr;
  }
  FILE* f = ::fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

FILE* OpenGameFile(const std::string& name, const char* mode) {
  return OpenRegularFile(ResolveGamePath(name), mode);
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

std::string LinkTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char target[PATH_MAX];
    ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
    if (n <= 0) return current;
    target[n] = 0;
    if (target[0] == '/') {
      current = target;
    } else {
      size_t slash = current.rfind('/');
      current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
  }
  return current;  // a loop of links: the open below fails
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {
std::atomic<void (*)()> fileWrittenHook{nullptr};
}  // namespace

bool WriteFileAtomic(const std::string& linkPath, const void* data, size_t size) {
  // A link (a player keeping the file elsewhere) stays a link: the new file
  // takes the place of what it points to. One whose folder is missing (a
  // drive not mounted) is left alone and nothing is written.
  const std::string path = LinkTarget(linkPath);
  if (path != linkPath && !IsDir(FolderOf(path))) {
    errno = ENOENT;
    return false;
  }
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  FILE* f = OpenRegularFile(temp, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = (std::fflush(f) == 0) && ok;
#ifndef __EMSCRIPTEN__
  ok = (::fsync(::fileno(f)) == 0) && ok;
#endif
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  // In the browser a save lasts once it is back in IndexedDB, which the hook
  // writes (there fsync would wait for the same, and cannot be called from
  // the page's own events).
  void (*const hook)() = fileWrittenHook.load();
  if (ok && hook) hook();
  return ok;
}

void SetFileWrittenHook(void (*hook)()) { fileWrittenHook.store(hook); }

namespace {

// The program a process runs; empty when it cannot be told.
std::string ProgramOf(const std::string& pid) {
  char path[4096];
  ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), path, sizeof path - 1);
  if (n <= 0) return std::string();
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace

int RemoveStaleTempFiles(const std::string& folder, const std::vector<std::string>& names) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return 0;
  const std::string self = ProgramOf("self");
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    for (const std::string& name : names) {
      std::string prefix = name + ".tmp.";
      if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
      std::string pid = entry.substr(prefix.size());
      if (pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos || pid[0] == '0') continue;
      // A copy of ours still running (a headless one beside this one) may be
      // writing it now.
      bool live = ::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno == EPERM;
      if (live && (self.empty() || ProgramOf(pid) == self)) continue;
      stale.push_back(entry);
    }
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& entry : stale) {
    std::string path = (folder.empty() ? std::string(".") : folder) + "/" + entry;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

void RemovePartialOutput(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
}
