/*
 * Builds all pages of a help text at once as sprites, then turns them on and off page by page.
 * Load cuts the pack entry into lines, carries out the three # commands and hands other lines to
 * AddLine, which calls PlacePicture for pictures inside the text. The results lie in parallel
 * arrays of sprites and page numbers, which ShowPage walks. Picture sprites are built on bare
 * pointers into the image array, so the images must live as long as the sprites.
 */
#include "hints/text_pages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/text_sprite.h"
#include "resources/pack.h"

namespace {

// The %127s fields of the #sprt scan in Load must match this, since their buffers hold kWordMax +
// 1 bytes.
constexpr size_t kWordMax = 127;

}  // namespace

CTextPages::CTextPages(CScreen* s) : screen(s) {}

CTextPages::~CTextPages() { Clear(); }

// Sprites go before the images they point to. Setting currentPage to -1 matters too: otherwise
// ShowPage(0) after a reload could take page 0 for already shown and return early.
void CTextPages::Clear() {
  for (int32_t i = 0; i < spriteCount; ++i) sprites[i].reset();
  for (int32_t i = 0; i < imageCount; ++i) images[i].reset();
  spriteCount = 0;
  imageCount = 0;
  textHeights.clear();
  currentPage = -1;
  pageCount = 0;
}

// A null sprite still takes a slot with its page number, which is how PlacePicture records a
// picture it could not load; ShowPage skips it.
void CTextPages::AddSprite(std::unique_ptr<CSprite> sprite, int page) {
  if (spriteCount >= TEXT_PAGES_MAX_SPRITES) return;
  spritePage[spriteCount] = page;
  sprites[spriteCount++] = std::move(sprite);
}

void CTextPages::PlacePicture(const char* folder, const char* file, int px, int py, int page) {
  if (spriteCount >= TEXT_PAGES_MAX_SPRITES) return;
  // A picture needs two slots, one for itself and one for its mask: with 254 in use the pair still
  // fits, with 256 it does not.
  if (imageCount + 2 > TEXT_PAGES_MAX_IMAGES) {
    AddSprite(nullptr, page);
    return;
  }
  std::string pictureName = std::string(folder) + file;
  std::string maskName = std::string(folder) + "m_" + file;
  auto newPicture = std::make_unique<CImage>();
  auto newMask = std::make_unique<CImage>();
  CImage* picture = newPicture.get();
  CImage* mask = newMask.get();
  images[imageCount++] = std::move(newPicture);
  images[imageCount++] = std::move(newMask);
  bool pictureOk = picture->LoadFromPack(pack, pictureName.c_str());
  bool maskOk = mask->LoadFromPack(pack, maskName.c_str());
  if (!pictureOk) LogMessageFormat("WARNING: can not load image %s", pictureName.c_str());
  if (!maskOk) LogMessageFormat("WARNING: can not load image %s", maskName.c_str());
  if (!pictureOk || !maskOk) {
    AddSprite(nullptr, page);
    return;
  }
  AddSprite(std::make_unique<CSprite>(screen, px, py - picture->height / 2, TEXT_PAGES_LAYER, picture, mask, false),
            page);
}

// Text outside the brackets gathers in one string that becomes a single sprite at the end.
// "AB<f|p>C" puts picture p of folder f at the width of "AB" less 3 pixels, and the text drawn is
// "AB", five spaces for the picture, then "C".
void CTextPages::AddLine(const char* line, int x, int y, int page, CFont* font) {
  enum { kText, kFolder, kFile } mode = kText;
  std::string text, folder, file;
  for (const char* s = line; *s; ++s) {
    switch (*s) {
      case '<':
        mode = kFolder;
        folder.clear();
        file.clear();
        break;
      case '|':
        mode = kFile;
        break;
      case '>': {
        int width = font ? font->GetTextWidth(text.c_str()) : 0;
        int cell = font ? font->GetCellSize() : 0;
        PlacePicture(folder.c_str(), file.c_str(), x + width - 3, y + cell / 2, page);
        text += "     ";
        folder.clear();
        file.clear();
        mode = kText;
        break;
      }
      default:
        if (mode == kText)
          text += *s;
        else if (mode == kFolder && folder.size() < kWordMax)
          folder += *s;
        else if (mode == kFile && file.size() < kWordMax)
          file += *s;
        break;
    }
  }
  if (spriteCount >= TEXT_PAGES_MAX_SPRITES) return;
  AddSprite(std::make_unique<CTextSprite>(screen, x, y, TEXT_PAGES_LAYER, text.c_str(), font, false), page);
}

bool CTextPages::Load(const char* name, CPack* p, int x, int y, CFont* font) {
  Clear();
  pack = p;
  std::printf("Load text pages from pack%s\n", name);
  int index = pack ? pack->FindFile(name) : -1;
  const char* data = pack ? reinterpret_cast<const char*>(pack->GetFileData(index)) : nullptr;
  if (!data) {
    std::printf("ERROR: can not open text file %s\n", name);
    return false;
  }
  const size_t size = pack->GetFileSize(index);

  int page = 0;
  int pen = y;
  size_t pos = 0;
  char line[TEXT_PAGES_MAX_LINE + 1];
  while (pos < size) {
    // A line ends at CR LF; a longer one is cut and goes on as the next line.
    size_t end = pos;
    while (end < size && !(data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')) ++end;
    size_t length = end - pos;
    size_t next = end < size ? end + 2 : size;
    // A line of 300 characters is taken as 256 and then 44; the second piece is parsed afresh, on
    // its own row.
    if (length > TEXT_PAGES_MAX_LINE) {
      length = TEXT_PAGES_MAX_LINE;
      next = pos + length;
    }
    std::memcpy(line, data + pos, length);
    line[length] = '\0';
    pos = next;

    if (std::strncmp(line, "#next", 5) == 0) {
      ++page;
      pen = y;
    } else if (std::strncmp(line, "#text", 5) == 0) {
      int dx = 0, dy = 0;
      char word[TEXT_PAGES_MAX_LINE + 1];
      // The offsets count from the page origin, not from the pen, and %256s stops at the first
      // blank, so one command places one word.
      if (std::sscanf(line + 5, "%d %d %256s", &dx, &dy, word) == 3 && spriteCount < TEXT_PAGES_MAX_SPRITES)
        AddSprite(std::make_unique<CTextSprite>(screen, x + dx, y + dy, TEXT_PAGES_LAYER, word, font, false), page);
    } else if (std::strncmp(line, "#sprt", 5) == 0) {
      int dx = 0, dy = 0;
      char folder[kWordMax + 1], file[kWordMax + 1];
      if (std::sscanf(line + 5, "%d %d %127s %127s", &dx, &dy, folder, file) == 4)
        PlacePicture(folder, file, x + dx, y + dy, page);
    } else {
      // An empty line also takes a row, while the # commands above leave the pen where it is or,
      // for #next, back at the top.
      AddLine(line, x, pen, page, font);
      pen += TEXT_PAGES_LINE_STEP;
    }
  }
  textHeights.push_back(pen - y);
  pageCount = page + 1;
  return true;
}

void CTextPages::ShowPage(int page) {
  if (page == currentPage) return;
  currentPage = page;
  for (int32_t i = 0; i < spriteCount; ++i)
    if (sprites[i]) sprites[i]->SetVisible(spritePage[i] == page);
}

int CTextPages::GetPageHeight() const {
  if (currentPage < 0 || currentPage >= static_cast<int32_t>(textHeights.size())) return 0;
  return textHeights[currentPage];
}
