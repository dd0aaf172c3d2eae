// Paged help text from a pack: lines of text sprites with inline pictures,
// shown one page at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/memmain.h"

class CFont;
class CImage;
class CPack;
class CScreen;
class CSprite;

constexpr int TEXT_PAGES_MAX_SPRITES = 256;
constexpr int TEXT_PAGES_MAX_IMAGES = 256;
constexpr int TEXT_PAGES_LAYER = 200;
constexpr int TEXT_PAGES_LINE_STEP = 30;
constexpr int TEXT_PAGES_MAX_LINE = 256;

class CTextPages : public CMemMain {
public:
  explicit CTextPages(CScreen* screen);
  ~CTextPages();
  CTextPages(const CTextPages&) = delete;
  CTextPages& operator=(const CTextPages&) = delete;

  // Builds every page of the entry with its origin at (x, y); nothing shown
  // afterwards. False (printed) when the entry is missing.
  bool Load(const char* name, CPack* pack, int x, int y, CFont* font);
  // Shows the sprites of one page; -1 hides everything.
  void ShowPage(int page);
  // Height of the text lines of the current page, or 0.
  int GetPageHeight() const;
  void Clear();

  int GetCurrentPage() const { return currentPage; }
  int GetPageCount() const { return pageCount; }
  int GetSpriteCount() const { return spriteCount; }
  CSprite* GetSprite(int i) const { return sprites[i].get(); }
  int GetSpritePage(int i) const { return spritePage[i]; }
  int GetImageCount() const { return imageCount; }

private:
  // A full page list drops the sprite.
  void AddSprite(std::unique_ptr<CSprite> sprite, int page);
  // Picture folder + file through mask folder + "m_" + file, left edge at px,
  // vertically centred on py.
  void PlacePicture(const char* folder, const char* file, int px, int py, int page);
  void AddLine(const char* line, int x, int y, int page, CFont* font);

  CScreen* screen;
  std::unique_ptr<CImage> images[TEXT_PAGES_MAX_IMAGES];
  int32_t imageCount = 0;
  std::unique_ptr<CSprite> sprites[TEXT_PAGES_MAX_SPRITES];
  int32_t spriteCount = 0;
  int32_t spritePage[TEXT_PAGES_MAX_SPRITES] = {};
  std::vector<int32_t> textHeights;
  int32_t currentPage = -1;
  int32_t pageCount = 0;
  CPack* pack = nullptr;
};
