// pack list | extract | create
#include <algorithm>
#include <cstdio>
#include <filesystem>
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

void RunPackExtract(SArgs& args) {
  ExpectCount(args, 3, "pack extract PACK NAME OUT");
  const std::string& path = args.positional[0];
  std::vector<uint8_t> file = ReadDiskFile(path);
  CPack pack;
  if (!pack.LoadFromMemory(file.data(), file.size(), path.c_str())) Fail(path + " is not a readable QXPACK20 pack");
  int index = FindEntry(pack, args.positional[1], path);
  // The loaded block is the file less its 8-byte magic and entry 0's name sits
  // at its start, so an entry's place in the block is its place in the file
  // minus 8: copy from the file, before any conversion of the loader.
  const uint8_t* blockStart = reinterpret_cast<const uint8_t*>(pack.GetFileName(0));
  size_t offset = static_cast<size_t>(pack.GetFileData(index) - blockStart) + 8;
  size_t size = pack.GetFileSize(index);
  if (offset > file.size() || size > file.size() - offset) Fail("entry runs past the end of " + path);
  WriteDiskFile(args.positional[2], file.data() + offset, size);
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
