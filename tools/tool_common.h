// Shared pieces of zandrel-tool: errors, files on disk, packs, PNG, screens.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CImage;
class CPack;

// Any failure of a command: main prints the message on standard error and exits 1.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const std::string& message);

// Arguments of one command after its name.
struct SArgs {
  std::vector<std::string> positional;
  // Removes "--name VALUE" or "--name=VALUE" and returns VALUE; empty when absent.
  std::string TakeOption(const std::string& name);
  bool TakeFlag(const std::string& name);
};
SArgs MakeArgs(int argc, char** argv, int first);
// Fails unless exactly `count` positional arguments are left (no unknown options).
void ExpectCount(const SArgs& args, size_t count, const char* usage);
void ExpectCount(const SArgs& args, size_t minCount, size_t maxCount, const char* usage);
int ParseInt(const std::string& text, const std::string& what);

std::vector<uint8_t> ReadDiskFile(const std::string& path);
// Fails unless the folder that is to hold `path` exists: the tools make no
// folders for a file they write.
void RequireFolderOf(const std::string& path);
// Replaces the file whole (RequireFolderOf first).
void WriteDiskFile(const std::string& path, const void* data, size_t size);
inline void WriteDiskFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteDiskFile(path, bytes.data(), bytes.size());
}
inline void WriteDiskFile(const std::string& path, const std::string& text) {
  WriteDiskFile(path, text.data(), text.size());
}

// A pack read from a path on disk (never through the data root).
std::unique_ptr<CPack> LoadDiskPack(const std::string& path);
int FindEntry(const CPack& pack, const std::string& name, const std::string& packPath);

// 8-bit RGBA, rows top first.
struct SRgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// The widest and tallest picture an .img holds (16-bit sides).
constexpr uint32_t kMaxImgSide = 65535;
// Fails on a PNG wider or taller than kMaxImgSide, naming that limit.
SRgbaPicture ReadPngRgba(const std::string& path);
void WritePngRgba(const std::string& path, const SRgbaPicture& picture, bool withAlpha);
// The colours a display shows for RGB565 pixels; alpha 255, or the mask's bytes.
SRgbaPicture PictureFromImage(const CImage& picture, const CImage* mask);
// Every pixel as an n x n block (previews).
SRgbaPicture ScalePicture(const SRgbaPicture& picture, int n);

// Writes a 640x480 RGB565 back buffer: OUT ending in ".rgb565" gets the raw
// little-endian pixels, any other OUT a PNG.
void WriteScreenOutput(const std::string& path, const CImage& backBuffer);
uint16_t ParseRgb565Hex(const std::string& text);

// Selects the data root of --data (which must hold FX).
void UseDataRoot(const std::string& root);
