// Turns the UTF-8 help sources of data/help/ into the game's "HELP\..."
// entries: Windows-1251 text with CR LF line ends. Every character must be
// one the bitmap fonts draw, every page the events table names must exist,
// and every picture a page shows ("<FOLDER|FILE>") is copied, with its "m_"
// mask, from the staging tree of the pack that makes it into the others
// staging tree, because the hint window loads a page's pictures from the
// pack the page comes from.
//
//   gen_help SOURCE_DIR OTHERS_STAGE MANIFEST PICTURE_STAGE...
//
// MANIFEST lists the pictures copied last time, so pictures a page no longer
// shows leave the pack.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "graphics/font.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxLine = 256;  // the text pages cut longer lines
const char* const kTable = "game_events_table.txt";

struct SError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SError("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw SError("cannot write " + path.string());
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "GFX\A\" + "b.img" -> stage/GFX/A/b.img
fs::path StagePath(const fs::path& stage, const std::string& entry) {
  fs::path p = stage;
  std::string part;
  for (char c : entry) {
    if (c == '\\') {
      if (!part.empty()) p /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) p /= part;
  return p;
}

struct SPicture {
  std::string folder, file;
};

// Converts one source line; checks that the fonts can draw the text and
// collects the pictures of its tags (text pages only).
std::string ConvertLine(const std::string& utf8, const std::string& where, bool page,
                        std::vector<SPicture>& pictures) {
  for (size_t i = 0; i < utf8.size();) {
    size_t at = i;
    char32_t cp = cp1251_detail::DecodeUtf8(utf8.data(), utf8.size(), i);
    if (Cp1251FromCodePoint(cp) < 0)
      throw SError(where + ": character U+" + [&] {
        char b[16];
        std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(cp));
        return std::string(b);
      }() + " (byte " + std::to_string(at) + ") has no Windows-1251 form");
  }
  std::string bytes = Utf8ToCp1251(utf8);
  if (bytes.size() > kMaxLine)
    throw SError(where + ": " + std::to_string(bytes.size()) + " bytes; a line holds at most 256");
  if (!page) return bytes;
  bool command = bytes.rfind("#text", 0) == 0 || bytes.rfind("#sprt", 0) == 0 || bytes.rfind("#next", 0) == 0;
  if (bytes.rfind("#sprt", 0) == 0) {
    std::istringstream in(bytes.substr(5));
    int dx = 0, dy = 0;
    SPicture pic;
    if (!(in >> dx >> dy >> pic.folder >> pic.file)) throw SError(where + ": #sprt needs DX DY FOLDER FILE");
    pictures.push_back(pic);
    return bytes;
  }
  // Text outside the tags is drawn with the bitmap fonts: every character
  // needs a glyph once folded to its capital.
  enum { kText, kFolder, kFile } mode = kText;
  SPicture pic;
  std::string shown = command ? bytes.substr(5) : bytes;
  for (unsigned char c : shown) {
    if (c == '<' && !command) {
      if (mode != kText) throw SError(where + ": \"<\" inside a picture tag");
      mode = kFolder;
      pic = {};
    } else if (c == '|' && !command) {
      if (mode != kFolder) throw SError(where + ": \"|\" outside a picture tag (write pictures as <FOLDER|FILE>)");
      mode = kFile;
    } else if (c == '>' && !command) {
      if (mode != kFile) throw SError(where + ": \">\" outside a picture tag");
      if (pic.folder.empty() || pic.file.empty()) throw SError(where + ": a picture tag needs a folder and a file");
      pictures.push_back(pic);
      mode = kText;
    } else if (mode == kFolder) {
      pic.folder += static_cast<char>(c);
    } else if (mode == kFile) {
      pic.file += static_cast<char>(c);
    } else if (c != ' ') {
      char buffer[8];
      if (!FontGlyphFile(FoldFontChar(c), buffer))
        throw SError(where + ": \"" + Cp1251ToUtf8(std::string(1, static_cast<char>(c))) +
                     "\" has no glyph in the bitmap fonts");
    }
  }
  if (mode != kText) throw SError(where + ": a picture tag is not closed with \">\"");
  return bytes;
}

// The page names of the table: the last token of every event line.
std::vector<std::string> TablePages(const std::string& table) {
  std::vector<std::string> pages;
  for (const std::string& line : SplitLines(table)) {
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    if (tokens.size() < 4 || tokens[0][0] == '#') continue;
    pages.push_back(tokens.back());
  }
  return pages;
}

void Run(const fs::path& source, const fs::path& others, const fs::path& manifest,
         const std::vector<fs::path>& pictureStages) {
  // This tool owns others/HELP/ and the pictures of the last manifest.
  fs::remove_all(others / "HELP");
  if (fs::exists(manifest))
    for (const std::string& entry : SplitLines(ReadFile(manifest))) fs::remove(StagePath(others, entry));

  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(source))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());

  std::set<std::string> entries;
  std::set<std::string> pictures;  // entry names, picture and mask
  for (const fs::path& file : files) {
    std::string name = file.filename().string();
    bool page = name != kTable;
    std::vector<std::string> lines = SplitLines(ReadFile(file));
    std::string out;
    std::vector<SPicture> shown;
    for (size_t i = 0; i < lines.size(); ++i)
      out += ConvertLine(lines[i], name + ":" + std::to_string(i + 1), page, shown) + "\r\n";
    for (const SPicture& p : shown) {
      pictures.insert(p.folder + p.file);
      pictures.insert(p.folder + "m_" + p.file);
    }
    entries.insert("HELP\\" + name);
    WriteFile(others / "HELP" / name, out);
  }
  if (!entries.count(std::string("HELP\\") + kTable)) throw SError(std::string("no ") + kTable);
  for (const std::string& page : TablePages(ReadFile(source / kTable)))
    if (!entries.count(page)) throw SError(std::string(kTable) + " names " + page + ", which is no help source");

  std::string copied;
  for (const std::string& entry : pictures) {
    bool found = false;
    for (const fs::path& stage : pictureStages) {
      fs::path from = StagePath(stage, entry);
      if (!fs::is_regular_file(from)) continue;
      WriteFile(StagePath(others, entry), ReadFile(from));
      copied += entry + "\n";
      found = true;
      break;
    }
    if (!found) throw SError("the picture " + entry + " a help page shows is in no staging tree of the data build");
  }
  WriteFile(manifest, copied);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: gen_help SOURCE_DIR OTHERS_STAGE MANIFEST PICTURE_STAGE...\n");
    return 1;
  }
  try {
    std::vector<fs::path> stages(argv + 4, argv + argc);
    Run(argv[1], argv[2], argv[3], stages);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_help: %s\n", e.what());
    return 1;
  }
  return 0;
}
