// pack list | extract | create
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "commands.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

void RunPackList(SArgs& args) {
  ExpectCount(args, 1, "pack list PACK");
  auto pack = LoadDiskPack(args.positional[0]);
  for (int i = 0; i < pack->GetFilesCount(); ++i) {
    std::printf("%d\t%u\t", i, pack->GetFileSize(i));
    const char* name = pack->GetFileName(i);
    std::fwrite(name, 1, std::char_traits<char>::length(name), stdout);
    std::fputc('\n', stdout);
  }
}

namespace {

namespace fs = std::filesystem;

struct SRawPack {
  std::vector<uint8_t> file;
  CPack pack;
};

void LoadRawPack(const std::string& path, SRawPack& raw) {
  raw.file = ReadDiskFile(path);
  if (!raw.pack.LoadFromMemory(raw.file.data(), raw.file.size(), path.c_str()))
    Fail(path + " is not a readable QXPACK20 pack");
}

// The entry's bytes as the file stores them. The loaded block is the file
// less its 8-byte magic and entry 0's name sits at its start, so an entry's
// place in the block is its place in the file minus 8: copy from the file,
// before any conversion of the loader.
std::vector<uint8_t> RawEntry(const SRawPack& raw, int index, const std::string& path) {
  const uint8_t* blockStart = reinterpret_cast<const uint8_t*>(raw.pack.GetFileName(0));
  size_t offset = static_cast<size_t>(raw.pack.GetFileData(index) - blockStart) + 8;
  size_t size = raw.pack.GetFileSize(index);
  if (offset > raw.file.size() || size > raw.file.size() - offset) Fail("entry runs past the end of " + path);
  return std::vector<uint8_t>(raw.file.begin() + static_cast<std::ptrdiff_t>(offset),
                              raw.file.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// The parts of a stored name as file names, or why it cannot be one.
bool NameParts(const std::string& name, std::vector<std::string>& parts, std::string& why) {
  parts.clear();
  size_t start = 0;
  while (true) {
    size_t sep = name.find('\\', start);
    std::string part = name.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (part.empty()) {
      why = "has an empty folder or file name";
      return false;
    }
    if (part == "." || part == "..") {
      why = "has a \"" + part + "\" part";
      return false;
    }
    if (part.find('/') != std::string::npos) {
      why = "holds a \"/\"";
      return false;
    }
    if (part.size() > 255) {
      why = "has a part longer than 255 bytes";
      return false;
    }
    parts.push_back(part);
    if (sep == std::string::npos) return true;
    start = sep + 1;
  }
}

// Makes `folder` inside the tree when it is missing; a link there could lead
// the writes out of the tree, so none is followed.
void MakeTreeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(folder, ec);
  if (fs::is_symlink(st)) Fail(folder.string() + " is a link; extract-all writes only into plain folders");
  if (fs::is_directory(st)) return;
  if (fs::exists(st)) Fail(folder.string() + " exists and is not a folder");
  if (!fs::create_directory(folder, ec) || ec) Fail("cannot make folder " + folder.string() + ": " + ec.message());
}

}  // namespace

void RunPackExtract(SArgs& args) {
  ExpectCount(args, 3, "pack extract PACK NAME OUT");
  const std::string& path = args.positional[0];
  SRawPack raw;
  LoadRawPack(path, raw);
  int index = FindEntry(raw.pack, args.positional[1], path);
  WriteDiskFile(args.positional[2], RawEntry(raw, index, path));
}

void RunPackExtractAll(SArgs& args) {
  ExpectCount(args, 2, "pack extract-all PACK DIR");
  const std::string& path = args.positional[0];
  const fs::path root = args.positional[1];
  SRawPack raw;
  LoadRawPack(path, raw);
  const int count = raw.pack.GetFilesCount();
  // Every name is checked before anything is written, so that a pack that
  // cannot be a tree leaves nothing half done.
  std::vector<std::vector<std::string>> names(static_cast<size_t>(count));
  std::vector<std::string> sorted;
  for (int i = 0; i < count; ++i) {
    std::string name = raw.pack.GetFileName(i);
    std::string why;
    if (!NameParts(name, names[static_cast<size_t>(i)], why))
      Fail("entry " + std::to_string(i) + " \"" + name + "\" cannot be a file: its name " + why);
    sorted.push_back(name + '\\');
  }
  std::vector<std::string> byName = sorted;
  std::sort(byName.begin(), byName.end());
  for (size_t i = 1; i < byName.size(); ++i) {
    // "A\" before "A\B\": one entry would be a file and a folder at once;
    // the same name twice would be one file.
    if (byName[i].rfind(byName[i - 1], 0) == 0) {
      std::string a = byName[i - 1].substr(0, byName[i - 1].size() - 1);
      std::string b = byName[i].substr(0, byName[i].size() - 1);
      Fail(a == b ? "the name \"" + a + "\" is given to two entries; a folder holds one file of a name"
                  : "\"" + a + "\" would be a file and the folder of \"" + b + "\"");
    }
  }
  RequireFolderOf(root.string());
  MakeTreeFolder(root);
  CPackWriter again;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
  for (int i = 0; i < count; ++i) {
    const std::vector<std::string>& parts = names[static_cast<size_t>(i)];
    fs::path at = root;
    for (size_t p = 0; p + 1 < parts.size(); ++p) {
      at /= parts[p];
      MakeTreeFolder(at);
    }
    at /= parts.back();
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(at, ec))) Fail(at.string() + " is a link; extract-all does not write through it");
    std::vector<uint8_t> bytes = RawEntry(raw, i, path);
    WriteDiskFile(at.string(), bytes);
    entries.emplace_back(raw.pack.GetFileName(i), std::move(bytes));
  }
  // pack create writes the entries in byte order of their names with zero
  // padding: say so when that does not give this file back.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& e : entries) again.Add(e.first, e.second);
  if (again.Build() != raw.file)
    std::fprintf(stderr,
                 "zandrel-tool pack extract-all: warning: %s is not in the form pack create writes (entries in byte "
                 "order of their names, zero padding); packing the tree again gives other bytes\n",
                 path.c_str());
}

void RunPackCreate(SArgs& args) {
  ExpectCount(args, 2, "pack create OUT DIR");
  namespace fs = std::filesystem;
  const fs::path root = args.positional[1];
  std::error_code ec;
  if (!fs::is_directory(root, ec)) Fail(root.string() + " is not a folder");
  struct SFile {
    std::string name;  // relative, "\" separators
    fs::path path;
  };
  std::vector<SFile> files;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().lexically_relative(root).generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    files.push_back({name, it->path()});
  }
  if (ec) Fail("cannot list " + root.string() + ": " + ec.message());
  // char_traits<char> compares as unsigned bytes: byte order of the names.
  std::sort(files.begin(), files.end(), [](const SFile& a, const SFile& b) { return a.name < b.name; });
  if (files.size() > PACK_MAX_FILES)
    Fail(root.string() + " holds " + std::to_string(files.size()) + " files; a pack takes at most 2048");
  CPackWriter writer;
  for (const SFile& f : files)
    if (!writer.Add(f.name, ReadDiskFile(f.path.string()))) Fail("cannot add " + f.name);
  WriteDiskFile(args.positional[0], writer.Build());
}
