// Effect loader on arbitrary text, as the text entry of a pack, with a few
// tiny pictures to find; then every effect is played and drawn at several
// clock values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "core/log.h"
#include "effects/effect.h"
#include "effects/effect_set.h"
#include "graphics/image_writer.h"
#include "graphics/screen.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

namespace {

// These three outlive every input. They are destroyed in reverse order, so the screen goes before
// the pack and the platform.
CHeadlessPlatform platform;
CPack pictures;
std::unique_ptr<CScreen> screen;

// Stores a picture of one colour and, under the same name with m_ in front, a mask of the same
// size with every byte 0x80.
void AddPicture(CPackWriter& w, const char* name, int width, int height, uint16_t colour) {
  std::vector<uint16_t> px(static_cast<size_t>(width) * height, colour);
  std::vector<uint8_t> mask(px.size(), 0x80);
  w.Add(std::string("GFX\\F\\") + name, EncodeImageFile(width, height, px.data()));
  w.Add(std::string("GFX\\F\\m_") + name, EncodeMaskFile(width, height, mask.data()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogOpen("/dev/null");
  SetPlatform(&platform);
  bDisplayReady = 1;
  bAppActive = 1;
  CPackWriter w;
  AddPicture(w, "a.img", 2, 2, 0xF800);
  AddPicture(w, "b.img", 4, 3, 0x07E0);
  AddPicture(w, "c.img", 8, 1, 0x001F);
  // A name that is in the pack but whose bytes are plain text, so an effect can ask for a picture
  // that is found and still does not decode.
  w.Add("GFX\\F\\bad.img", std::string_view("not a picture"));
  std::vector<uint8_t> bytes = w.Build();
  if (!pictures.LoadFromMemory(bytes.data(), bytes.size(), "pictures.pack")) __builtin_trap();
  screen = std::make_unique<CScreen>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPackWriter w;
  w.Add("EFFECTS\\fuzz.effects", data, size);
  std::vector<uint8_t> bytes = w.Build();
  CPack text;
  if (!text.LoadFromMemory(bytes.data(), bytes.size(), "others.pack")) __builtin_trap();

  CEffectSet set;
  set.Load(&pictures, &text, text.FindFile("EFFECTS\\fuzz.effects"));
  // The first name must lead back to the first effect, even if a later effect repeats it. The
  // count is tested first because an empty set has no entry 0.
  if (set.GetCount() > 0 && set.Find(set.GetName(0)) != set.GetEffect(0)) __builtin_trap();
  set.Find("HERO_BORN");

  // Play up to 64 effects (the screen holds 256 sprites): step every layer at
  // several phases, including one before the start, and draw two frames.
  std::vector<std::unique_ptr<CEffect>> playing;
  for (int i = 0; i < set.GetCount() && i < 64; ++i) {
    auto effect = std::make_unique<CEffect>();
    effect->Init(screen.get(), set.GetEffect(i), 300 + i, 200 - i, true);
    playing.push_back(std::move(effect));
  }
  const uint32_t now = screen->GetTime();
  // The subtraction below wraps at 32 bits: now - 0xFFFFFF00 equals now + 256, a start still 256
  // ticks ahead.
  const uint32_t offsets[] = {1, 7, 250, 999, 0x7FFFFFFF, 0xFFFFFF00};
  for (uint32_t offset : offsets)
    for (auto& effect : playing) {
      effect->SetStartTime(now - offset);
      for (int l = 0; l < effect->GetObjectCount(); ++l)
        if (CEffectItem* item = effect->GetObject(l)) item->Update();
    }
  // The loop leaves every effect on the last offset, so this frame is drawn before their start and
  // the next one exactly at it.
  screen->Present();
  for (auto& effect : playing) effect->SetStartTime(now);
  screen->Present();
  for (auto& effect : playing) effect->SetVisible(false);
  playing.clear();
  // The screen is shared between inputs, so destroying the effects must take all their sprites and
  // update objects off it, or they would pile up from run to run.
  if (screen->GetSpriteCount() != 0 || screen->GetUpdateObjectCount() != 0) __builtin_trap();
  return 0;
}
