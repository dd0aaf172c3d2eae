/*
 * Loads an effect set from packs and plays one effect on an off-screen stage whose clock the
 * caller sets. LoadEffects fills the structure that the lookup and the format check then read. A
 * stage takes an effect found there and returns a picture for each time asked. It installs itself
 * as the global platform while it lives, so stages must not overlap.
 */
#include "effects_common.h"

#include <algorithm>
#include <vector>

#include "effect_refs.h"

#include "core/globals.h"
#include "platform/platform.h"

void LoadEffects(const std::string& picturePath, const std::string& textPath, const std::string& entry,
                 SLoadedEffects& out) {
  out.picturePack = LoadDiskPack(picturePath);
  // With one path for both, the pack is loaded once and shared; textPack is only a view of
  // whichever pointer owns it.
  if (textPath == picturePath) {
    out.textPack = out.picturePack.get();
  } else {
    out.textPackStorage = LoadDiskPack(textPath);
    out.textPack = out.textPackStorage.get();
  }
  out.textIndex = FindEntry(*out.textPack, entry, textPath);
  out.set.Load(out.picturePack.get(), out.textPack, out.textIndex);
}

CEffectData* FindLoadedEffect(const SLoadedEffects& loaded, const std::string& name, const std::string& entry) {
  for (int i = 0; i < loaded.set.GetCount(); ++i)
    if (name == loaded.set.GetName(i)) return loaded.set.GetEffect(i);
  Fail("no effect named " + name + " in " + entry);
}

// The platform and the display flags are set before the screen is created, and the effect comes
// last because it needs the screen.
CEffectStage::CEffectStage(CEffectData* effect, int x, int y, uint16_t fill) : fill_(fill) {
  platform_.SetClock(0);
  SetPlatform(&platform_);
  bDisplayReady.store(1);
  bAppActive.store(1);
  screen_ = std::make_unique<CScreen>();
  effect_.Init(screen_.get(), effect, x, y, true);
}

// Undoes the constructor in reverse; the global platform pointer is cleared last, before platform_
// itself goes.
CEffectStage::~CEffectStage() {
  effect_.Release();
  screen_.reset();
  SetPlatform(nullptr);
}

// Refills the back buffer so nothing of the previous frame remains, and sets the clock before
// presenting. The returned image is that same buffer, overwritten by the next call.
const CImage& CEffectStage::Frame(uint32_t ms) {
  CImage& back = screen_->GetBackBuffer();
  for (int row = 0; row < back.height; ++row) std::fill_n(back.Row16(row), back.width, fill_);
  platform_.SetClock(ms);
  screen_->Present();
  return back;
}

namespace {
constexpr int kStageReach = 100000;
}  // namespace

void TakeStageOptions(SArgs& args, int& x, int& y, uint16_t& fill) {
  x = 320;
  y = 240;
  fill = 0xFFFF;
  std::string at = args.TakeOption("--at");
  if (!at.empty()) {
    size_t comma = at.find(',');
    if (comma == std::string::npos) Fail("--at takes X,Y");
    x = ParseInt(at.substr(0, comma), "--at X");
    y = ParseInt(at.substr(comma + 1), "--at Y");
    // Far enough off the screen either way; sprite rectangles must still fit an int.
    if (x < -kStageReach || x > kStageReach || y < -kStageReach || y > kStageReach)
      Fail("--at takes X and Y from -" + std::to_string(kStageReach) + " to " + std::to_string(kStageReach));
  }
  std::string colour = args.TakeOption("--fill");
  if (!colour.empty()) fill = ParseRgb565Hex(colour);
}

// Only the verdict and its reason matter here; the collected references are dropped.
void RequireWellFormed(const SLoadedEffects& loaded, const std::string& entry) {
  std::vector<SEffectRef> refs;
  std::string why;
  if (!CollectEffectRefs(reinterpret_cast<const char*>(loaded.textPack->GetFileData(loaded.textIndex)),
                         loaded.textPack->GetFileSize(loaded.textIndex), refs, why))
    Fail(entry + " is malformed: " + why);
}
