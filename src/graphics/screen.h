// The screen: the 640x480 RGB565 back buffer, the sprite and per-frame object
// registries, the pausable game clock, the redraw mask and frame presentation.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memmain.h"
#include "graphics/image.h"

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SCREEN_BLOCKS = 32;  // 20-pixel column blocks per row
constexpr int SCREEN_MAX_SPRITES = 256;
constexpr int SCREEN_MAX_UPDATE_OBJECTS = 256;

class CScreen;

// A per-frame object: Update runs once per presented frame while registered.
class CAbstractUpdateObject : public CMemMain {
public:
  CAbstractUpdateObject(CScreen* screen, bool registered);
  virtual ~CAbstractUpdateObject();
  virtual void Update() = 0;

  void SetRegistered(bool registered);
  bool IsRegistered() const { return registered_; }
  CScreen* GetScreen() const { return screen_; }

protected:
  CScreen* screen_;

private:
  bool registered_ = false;
};

struct SSpriteRect {
  int left, top, right, bottom;
};

// A positioned image drawn every frame while visible. Does not own its images.
class CSprite : public CMemMain {
public:
  CSprite(CScreen* screen, int x, int y, int layer, CImage* image, CImage* mask, bool visible);
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  void SetVisible(bool visible);
  bool IsVisible() const { return visible_; }
  void SetPosition(int x, int y);
  void SetAll(int x, int y, int layer, uint8_t opacity, uint8_t red, uint8_t green, uint8_t blue,
              bool mirrored, CImage* image, CImage* mask);
  // (x, y, x + w, y + h) of the image while visible, else all zero.
  SSpriteRect GetRect() const;
  // Marks the sprite's rectangle (image's, else mask's) in the redraw mask.
  void MarkRect() const;
  // Called by Present only.
  void Draw(CImage& target, const uint32_t* redrawMask) const;

  CScreen* screen;
  int32_t x, y;
  int32_t layer;
  uint8_t opacity = 255;
  uint8_t red = 255, green = 255, blue = 255;
  bool mirrored = false;
  CImage* image;
  CImage* mask;

private:
  bool visible_ = false;
};

class CScreen : public CMemMain {
public:
  CScreen();
  ~CScreen();
  CScreen(const CScreen&) = delete;
  CScreen& operator=(const CScreen&) = delete;

  // The game clock in ms: frozen while paused.
  uint32_t GetTime() const;
  void SetPause(bool pause);
  bool IsPaused() const { return paused; }

  void AddSprite(CSprite* sprite);
  void RemoveSprite(CSprite* sprite);
  void AddUpdateObject(CAbstractUpdateObject* object);
  void RemoveUpdateObject(CAbstractUpdateObject* object);
  int GetSpriteCount() const { return static_cast<int>(spriteCount); }
  int GetUpdateObjectCount() const { return static_cast<int>(updateCount); }
  CSprite* GetSprite(int i) const { return sprites[i]; }

  // Marks a rectangle dirty; the right edge is inclusive at block level.
  void MarkRect(int x1, int y1, int x2, int y2);
  // One frame: step, sort, draw, show.
  void Present();
  // Once per play frame: every 4 s the frame statistics line.
  void LogFrameStats();

  // Whoever reaches the back buffer gets the last frame drawn, also when
  // Present left it undrawn for a display that did not want it.
  CImage& GetBackBuffer() {
    if (owedFrame) DrawOwedFrame();
    return backBuffer;
  }
  const CImage& GetBackBuffer() const { return backBuffer; }
  // Draws the frame the last Present left undrawn (the sprites have not
  // changed since: it is called before anything else touches them).
  void DrawOwedFrame();
  bool FrameOwed() const { return owedFrame; }
  uint32_t* GetRedrawMask() { return redrawMask; }

private:
  uint32_t startTime;
  uint32_t pauseStart = 0;
  uint32_t frozenTime = 0;
  bool paused = false;
  uint32_t redrawMask[SCREEN_HEIGHT] = {};
  CImage backBuffer;
  CSprite* sprites[SCREEN_MAX_SPRITES] = {};
  uint32_t spriteCount = 0;
  CAbstractUpdateObject* updateObjects[SCREEN_MAX_UPDATE_OBJECTS] = {};
  uint32_t updateCount = 0;
  bool owedFrame = false;
  // The first sprite covers the whole buffer opaquely: the frame does not
  // depend on what the buffer held before.
  bool FrameStandsAlone() const;
};

// Frame statistics shared by every screen; the display counts converted blocks.
void CountConvertedBlocks(uint32_t blocks);
void ResetFrameStats();

// The menus' screen (logos, loading, menus); created at start-up, destroyed at exit.
extern std::unique_ptr<CScreen> pScreen;
