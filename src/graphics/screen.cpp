/*
 * Keeps a screen's sprites and per-frame objects in fixed arrays and turns them into frames.
 * Objects and sprites enter and leave the arrays through their own registered and visible flags,
 * which guard against duplicates. Present works under the display lock: it steps the objects,
 * sorts the sprites by layer, then draws them into the back buffer or leaves the frame owed for
 * DrawOwedFrame. The arrays hold plain pointers and destructors call back into the screen, so a
 * screen must outlive what is registered with it.
 */
#include "graphics/screen.h"

#include <algorithm>
#include <climits>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>

#include "core/globals.h"
#include "core/log.h"
#include "graphics/blit.h"
#include "platform/platform.h"

namespace {

// A far edge of a sprite placed near the end of the 32-bit range saturates.
int FarEdge(int32_t origin, int size) {
  // The sum is made in 64 bits: 2147483640 + 20 would overflow an int and gives 2147483647 here.
  return static_cast<int>(std::min<int64_t>(int64_t{origin} + size, INT32_MAX));
}

// Process-wide frame statistics.
std::atomic<uint32_t> statFrames{0};
std::atomic<uint32_t> statConvertedBlocks{0};
std::atomic<uint32_t> statTotalBlocks{0};
// The process clock reads 0 when the process starts.
std::atomic<uint32_t> statLastReport{0};

// The two registries: append while below capacity (no duplicate test);
// removal moves the last entry into the hole.
template <class T, size_t N>
void AddEntry(T* (&list)[N], uint32_t& count, T* entry) {
  if (count < N) list[count++] = entry;
}

template <class T, size_t N>
void RemoveEntry(T* (&list)[N], uint32_t& count, T* entry) {
  // Removing B from A B C D leaves A D C, so the order of entries is not kept. An entry that is
  // not in the list is ignored, which covers one that was dropped because the list was full.
  for (uint32_t i = 0; i < count; ++i) {
    if (list[i] == entry) {
      list[i] = list[--count];
      list[count] = nullptr;
      return;
    }
  }
}

}  // namespace

void CountConvertedBlocks(uint32_t blocks) { statConvertedBlocks.fetch_add(blocks, std::memory_order_relaxed); }

void ResetFrameStats() {
  statFrames = 0;
  statConvertedBlocks = 0;
  statTotalBlocks = 0;
  statLastReport = PlatformClock();
}

// ---------------------------------------------------------------- update objects

CAbstractUpdateObject::CAbstractUpdateObject(CScreen* screen, bool registered) : screen_(screen) {
  SetRegistered(registered);
}

CAbstractUpdateObject::~CAbstractUpdateObject() { SetRegistered(false); }

void CAbstractUpdateObject::SetRegistered(bool registered) {
  if (registered == registered_) return;
  registered_ = registered;
  if (!screen_) return;
  if (registered)
    screen_->AddUpdateObject(this);
  else
    screen_->RemoveUpdateObject(this);
}

// ---------------------------------------------------------------- sprites

CSprite::CSprite(CScreen* s, int px, int py, int l, CImage* img, CImage* msk, bool visible)
    : screen(s), x(px), y(py), layer(l), image(img), mask(msk) {
  SetVisible(visible);
}

CSprite::~CSprite() {
  // Hiding reads the image or mask for its size, so a sprite still visible here needs them alive.
  if (visible_) SetVisible(false);
}

void CSprite::MarkRect() const {
  const CImage* sized = image ? image : mask;
  if (!sized || !screen) return;
  screen->MarkRect(x, y, FarEdge(x, sized->width), FarEdge(y, sized->height));
}

void CSprite::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (screen) {
    if (visible)
      screen->AddSprite(this);
    else
      screen->RemoveSprite(this);
  }
  MarkRect();
}

void CSprite::SetPosition(int px, int py) {
  if (!visible_) {
    x = px;
    y = py;
    return;
  }
  if (px == x && py == y) return;
  // The old place needs repainting as much as the new one, so the rectangle is marked on both
  // sides of the move.
  MarkRect();
  x = px;
  y = py;
  MarkRect();
}

void CSprite::SetAll(int px, int py, int l, uint8_t o, uint8_t r, uint8_t g, uint8_t b, bool m, CImage* img,
                     CImage* msk) {
  if (!visible_) {
    x = px;
    y = py;
    layer = l;
    opacity = o;
    red = r;
    green = g;
    blue = b;
    mirrored = m;
    image = img;
    mask = msk;
    return;
  }
  // Marked before the fields change, so this covers the old place; the call after the assignments
  // covers the new one, still at the old image's size.
  if (px != x || py != y) MarkRect();
  if (px != x || py != y || l != layer || o != opacity || r != red || g != green || b != blue ||
      m != mirrored) {
    x = px;
    y = py;
    layer = l;
    opacity = o;
    red = r;
    green = g;
    blue = b;
    mirrored = m;
    MarkRect();
  }
  // Images count as unchanged only if both pairs exist and share their pixel buffers. A visible
  // sprite without a mask therefore takes the new pointers and is marked on each call.
  bool samePixels = image && img && mask && msk && image->pixels == img->pixels && mask->pixels == msk->pixels;
  if (!samePixels) {
    image = img;
    mask = msk;
    MarkRect();
  }
}

SSpriteRect CSprite::GetRect() const {
  if (!visible_ || !image) return {0, 0, 0, 0};
  return {x, y, FarEdge(x, image->width), FarEdge(y, image->height)};
}

void CSprite::Draw(CImage& target, const uint32_t* redrawMask) const {
  if (image && mask) {
    if (mirrored)
      DrawImageMaskedMirrored(target, *image, *mask, x, y, opacity, redrawMask);
    else
      DrawImageMasked(target, *image, *mask, x, y, opacity, redrawMask);
  } else if (image) {
    // Without a mask, opacity has no effect on the image.
    if (mirrored)
      DrawImageMirrored(target, *image, x, y, redrawMask);
    else
      DrawImage(target, *image, x, y, redrawMask);
  } else if (mask) {
    if (mirrored)
      DrawMaskFillMirrored(target, *mask, x, y, opacity, red, green, blue, redrawMask);
    else
      DrawMaskFill(target, *mask, x, y, opacity, red, green, blue, redrawMask);
  }
}

// ---------------------------------------------------------------- screen

CScreen::CScreen() : startTime(PlatformClock()) {
  // Blank (black) until its creator fills it: a fresh allocation's contents
  // differ between builds and runs.
  if (backBuffer.Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565)) backBuffer.FillBytes(0x00);
}

CScreen::~CScreen() {
  // The platform is told while the back buffer still exists.
  Platform().ScreenGone(*this);
  backBuffer.Release();
}

uint32_t CScreen::GetTime() const {
  if (paused) return frozenTime;
  return PlatformClock() - startTime;
}

void CScreen::SetPause(bool pause) {
  if (pause == paused) return;
  uint32_t now = PlatformClock();
  if (pause) {
    pauseStart = now;
    frozenTime = now - startTime;
  } else {
    // Moves the start by the length of the pause, so the clock resumes where it froze: started at
    // 1000, paused at 5000 and resumed at 8000, the start becomes 4000 and the time is still 4000.
    startTime += now - pauseStart;
  }
  paused = pause;
}

void CScreen::AddSprite(CSprite* sprite) { AddEntry(sprites, spriteCount, sprite); }
void CScreen::RemoveSprite(CSprite* sprite) { RemoveEntry(sprites, spriteCount, sprite); }
void CScreen::AddUpdateObject(CAbstractUpdateObject* object) { AddEntry(updateObjects, updateCount, object); }
void CScreen::RemoveUpdateObject(CAbstractUpdateObject* object) { RemoveEntry(updateObjects, updateCount, object); }

void CScreen::MarkRect(int x1, int y1, int x2, int y2) {
  // Coordinates arrive as signed 16-bit values.
  x1 = static_cast<int16_t>(x1);
  y1 = static_cast<int16_t>(y1);
  x2 = static_cast<int16_t>(x2);
  y2 = static_cast<int16_t>(y2);
  y1 = std::clamp(y1, 0, SCREEN_HEIGHT);
  y2 = std::clamp(y2, 0, SCREEN_HEIGHT);
  x1 = std::clamp(x1, 0, SCREEN_WIDTH);
  x2 = std::clamp(x2, 0, SCREEN_WIDTH);
  if (y1 >= y2) return;
  // x from 30 to 60 gives blocks 1 to 3 and the bits 0x70000000. A right edge of 640 would give
  // block 32 and is held at 31; a left edge of 640 gives 32, which leaves nothing to mark.
  int c1 = x1 / 20;
  int c2 = std::min(x2 / 20, SCREEN_BLOCKS - 1);
  if (c1 > c2) return;
  // Bits c1..c2 counted from bit 31 downward.
  uint32_t bits = (0xFFFFFFFFu >> c1) & ~(c2 >= 31 ? 0u : (0xFFFFFFFFu >> (c2 + 1)));
  for (int row = y1; row < y2; ++row) redrawMask[row] |= bits;
}

void CScreen::Present() {
  CPlatform& platform = Platform();
  if (!bDisplayReady.load(std::memory_order_relaxed) || !bAppActive.load(std::memory_order_relaxed) ||
      bQuit.load(std::memory_order_relaxed)) {
    // Nothing is stepped or drawn in this state; the sleep keeps a calling loop from spinning.
    platform.Sleep(10);
    return;
  }
  platform.Sleep(0);
  {
    std::lock_guard<std::mutex> frame(DisplayLock());
    if (!platform.PrepareFrame()) return;

    // Overrides the marks gathered since the last frame: every block of every row counts as dirty.
    std::fill(std::begin(redrawMask), std::end(redrawMask), 0xFFFFFFFFu);

    // The count is read at every step: objects added during the pass are
    // stepped in it; the one moved into a removed slot waits a frame.
    for (uint32_t i = 0; i < updateCount; ++i) updateObjects[i]->Update();

    // Sorted after the updates, since they may add or remove sprites and removal breaks the order.
    // Lower layers come first and are covered by higher ones. Equal layers go by address, through
    // std::less because plain < on unrelated pointers has no guaranteed order.
    std::sort(sprites, sprites + spriteCount, [](const CSprite* a, const CSprite* b) {
      if (a->layer != b->layer) return a->layer < b->layer;
      return std::less<const CSprite*>()(a, b);
    });

    // A display nobody looks at may leave a frame undrawn, if the frame
    // stands alone (nothing of the one before shows through it).
    if (!platform.FrameWanted(*this) && FrameStandsAlone()) {
      owedFrame = true;
      platform.FrameSkipped(*this, redrawMask);
    } else {
      owedFrame = false;
      for (uint32_t i = 0; i < spriteCount; ++i) sprites[i]->Draw(backBuffer, redrawMask);
      platform.ShowFrame(backBuffer, redrawMask);
    }
    std::fill(std::begin(redrawMask), std::end(redrawMask), 0u);
  }
  platform.Sleep(2);
  // This adds 15360 blocks a frame, for undrawn frames too.
  statTotalBlocks.fetch_add(SCREEN_HEIGHT * SCREEN_BLOCKS, std::memory_order_relaxed);
}

bool CScreen::FrameStandsAlone() const {
  // Relies on the sort in Present, which puts the lowest layer in sprites[0]. That sprite must be
  // unmasked, at 0,0 and at least 640 x 480, or old pixels could show around or through it.
  if (spriteCount == 0) return false;
  const CSprite* first = sprites[0];
  const CImage* image = first->image;
  return image && !first->mask && image->format == IMG_FORMAT_RGB565 && image->pixels && first->x == 0 &&
         first->y == 0 && image->width >= SCREEN_WIDTH && image->height >= SCREEN_HEIGHT;
}

void CScreen::DrawOwedFrame() {
  if (!owedFrame) return;
  owedFrame = false;
  // The skipped frame had every block dirty.
  uint32_t all[SCREEN_HEIGHT];
  // Present has cleared its own mask by now, so a full one is built here.
  std::fill(std::begin(all), std::end(all), 0xFFFFFFFFu);
  for (uint32_t i = 0; i < spriteCount; ++i) sprites[i]->Draw(backBuffer, all);
}

void CScreen::LogFrameStats() {
  uint32_t frames = statFrames.fetch_add(1) + 1;
  uint32_t now = PlatformClock();
  uint32_t elapsed = now - statLastReport.load();
  if (elapsed <= 4000) return;
  uint32_t total = statTotalBlocks.load();
  if (total == 0) total = 1;
  char line[128];
  // With 250 frames in 5000 ms the line shows 20.00 ms; 768000 converted blocks out of 3840000
  // show a fill of 0.2000.
  std::snprintf(line, sizeof line, "time: %2.2f ms, sc:%2d, auoc:%2d, fill: %6.4f",
                static_cast<double>(elapsed) / frames, static_cast<int>(spriteCount),
                static_cast<int>(updateCount), static_cast<double>(statConvertedBlocks.load()) / total);
  LogLine(line);
  statLastReport = now;
  statFrames = 0;
  statConvertedBlocks = 0;
  statTotalBlocks = 0;
}
