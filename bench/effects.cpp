// Effect instances against plain sprites, and text sprites set to unchanged
// text against a re-render.
//
// A screen holds at most 256 sprites and 256 per-frame objects, so the 384
// layers of 128 three-layer effects play on two screens of 64 effects each,
// both presented per frame; the plain-sprite frame draws the same 384
// pictures the same way.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/log.h"
#include "effects/effect.h"
#include "effects/effect_set.h"
#include "effects/effect_writer.h"
#include "graphics/font.h"
#include "graphics/image_writer.h"
#include "graphics/screen.h"
#include "graphics/text_sprite.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

namespace {

// Times frames of animated effects against frames of plain sprites, and unchanged text against
// changing text. World builds a picture pack, an effect set and two screens in memory on a
// headless platform; FontWorld builds a font and one screen that is never presented. Each
// benchmark sets up its world and sprites before the timed loop. World sets program-wide state, so
// two must not be alive at once.
constexpr int kEffects = 128;
constexpr int kLayers = 3;
constexpr int kScreens = 2;
constexpr int kPictures = 4;
constexpr int kSize = 32;

// Pictures with masks shaped like art: transparent border, opaque core, soft edge.
void AddPicture(CPackWriter& w, const std::string& name, std::mt19937& rng) {
  std::vector<uint16_t> px(kSize * kSize);
  std::vector<uint8_t> mask(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      px[y * kSize + x] = static_cast<uint16_t>(rng());
      // d is the distance from the centre in percent, the larger of the two axes. Along the middle
      // row, pixels 0 and 1 give 96 and 90 and are transparent, 2 to 4 give 84 to 71 and get
      // random bytes, and 5 gives 65 and is opaque; the far side mirrors this.
      int d = std::max(std::abs(2 * x - kSize + 1), std::abs(2 * y - kSize + 1)) * 100 / kSize;
      mask[y * kSize + x] = d < 70 ? 255 : d < 85 ? static_cast<uint8_t>(rng()) : 0;
    }
  w.Add("GFX\\BENCH\\" + name, EncodeImageFile(kSize, kSize, px.data()));
  w.Add("GFX\\BENCH\\m_" + name, EncodeMaskFile(kSize, kSize, mask.data()));
}

struct World {
  // Declared first so that it is destroyed last, after the screens, the set and the pack.
  CHeadlessPlatform platform;
  CPack pictures;
  CEffectSet set;
  std::vector<std::unique_ptr<CScreen>> screens;

  World() {
    LogOpen("/dev/null");
    SetPlatform(&platform);
    bDisplayReady = 1;
    bAppActive = 1;
    bQuit = false;
    std::mt19937 rng(11);
    CPackWriter w;
    for (int i = 0; i < kPictures; ++i) AddPicture(w, "p" + std::to_string(i) + ".img", rng);
    std::vector<uint8_t> bytes = w.Build();
    pictures.LoadFromMemory(bytes.data(), bytes.size(), "bench.pack");

    // One walking effect: 4 key frames, 3 layers drifting apart and back.
    SEffectFile file;
    SEffectFileEffect e;
    e.name = "WALK";
    e.frameCount = 4;
    e.duration = 400;
    for (int l = 0; l < kLayers; ++l) {
      SEffectFileLayer layer;
      for (int f = 0; f < e.frameCount; ++f) {
        SEffectFileFrame frame;
        // Layer 2 at key frame 3 sits at x 29, y -18 on layer 12 and shows picture (3 + 2) % 4 =
        // 1. The three layers of one key frame get three different pictures.
        frame.x = f * 3 + l * 10;
        frame.y = -f * 2 - l * 6;
        frame.layer = 10 + l;
        frame.opacity = 255;
        frame.folder = "GFX\\BENCH\\";
        frame.file = "p" + std::to_string((f + l) % kPictures) + ".bmp";
        layer.frames.push_back(frame);
      }
      e.layers.push_back(layer);
    }
    file.effects.push_back(e);
    std::string text = WriteEffectsText(file);
    set.LoadText(&pictures, text.data(), text.size(), "bench.effects");
    for (int s = 0; s < kScreens; ++s) screens.push_back(std::make_unique<CScreen>());
  }
  ~World() {
    // The screens go while the platform is still installed; the pointer is cleared before the
    // platform member itself is destroyed.
    screens.clear();
    SetPlatform(nullptr);
  }
};

void Positions(std::vector<std::pair<int, int>>& out) {
  // The fixed seed hands both frame benchmarks the same 128 points, x 0..599 and y 20..459.
  std::mt19937 rng(5);
  for (int i = 0; i < kEffects; ++i)
    out.emplace_back(static_cast<int>(rng() % 600), static_cast<int>(rng() % 440) + 20);
}

void BM_Frame_128EffectsOf3Layers(benchmark::State& state) {
  World world;
  CEffectData* walk = world.set.Find("WALK");
  std::vector<std::pair<int, int>> at;
  Positions(at);
  std::vector<std::unique_ptr<CEffect>> effects;
  for (int i = 0; i < kEffects; ++i) {
    auto e = std::make_unique<CEffect>();
    // Even effects go to screen 0 and odd ones to screen 1, 192 layers on each, under the limit of
    // 256.
    e->Init(world.screens[i % kScreens].get(), walk, at[i].first, at[i].second, true);
    e->SetStartTime(static_cast<uint32_t>(i * 37));  // spread the phases
    effects.push_back(std::move(e));
  }
  for (auto _ : state)
    for (auto& screen : world.screens) screen->Present();
  state.counters["layers"] = kEffects * kLayers;
  effects.clear();
}
BENCHMARK(BM_Frame_128EffectsOf3Layers)->Unit(benchmark::kMicrosecond);

void BM_Frame_384PlainSprites(benchmark::State& state) {
  World world;
  CEffectData* walk = world.set.Find("WALK");
  std::vector<std::pair<int, int>> at;
  Positions(at);
  std::vector<std::unique_ptr<CSprite>> sprites;
  for (int i = 0; i < kEffects; ++i)
    for (int l = 0; l < kLayers; ++l) {
      // A sprite keeps one key frame for the whole run: effect 5 uses key frame 1, so its layer 2
      // is shifted by x 23, y -14. The cast is unchecked and relies on the layers of WALK being
      // CEIObjectData.
      const SEffectKeyFrame& f = static_cast<CEIObjectData*>(walk->layers[l])->frames[i % 4];
      sprites.push_back(std::make_unique<CSprite>(world.screens[i % kScreens].get(), at[i].first + f.x,
                                                  at[i].second + f.y, f.layer, f.picture, f.mask, true));
    }
  for (auto _ : state)
    for (auto& screen : world.screens) screen->Present();
  state.counters["layers"] = kEffects * kLayers;
  sprites.clear();
}
BENCHMARK(BM_Frame_384PlainSprites)->Unit(benchmark::kMicrosecond);

// A HUD-like font: capitals and digits, 14 x 20 glyphs inked 1..11.
struct FontWorld {
  CPack pack;
  CFont font;
  CScreen screen;
  FontWorld() {
    LogOpen("/dev/null");
    CPackWriter w;
    const std::string folder = "GFX\\INTERFACE\\FONTS\\FONT_BENCH\\";
    std::vector<uint16_t> px(14 * 20, 0);
    std::vector<uint8_t> mask(14 * 20, 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 1; x < 12; ++x) {
        px[y * 14 + x] = 0x7BEF;
        mask[y * 14 + x] = 255;
      }
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
      std::string file = std::string(1, c) + ".img";
      w.Add(folder + file, EncodeImageFile(14, 20, px.data()));
      w.Add(folder + "m_" + file, EncodeMaskFile(14, 20, mask.data()));
    }
    std::vector<uint8_t> bytes = w.Build();
    pack.LoadFromMemory(bytes.data(), bytes.size(), "menu.pack");
    font.Load(folder.c_str(), &pack, 20);
  }
};

void BM_TextSprite_SetTextUnchanged(benchmark::State& state) {
  FontWorld world;
  CTextSprite sprite(&world.screen, 10, 10, 5, "SCORE 0012345", &world.font, true);
  for (auto _ : state) sprite.SetText("SCORE 0012345");
  // The one render allowed is the first, for the text given to the constructor. Another count
  // makes the run report an error instead of a figure.
  if (sprite.GetRenderCount() != 1) state.SkipWithError("unchanged text was rendered");
}
BENCHMARK(BM_TextSprite_SetTextUnchanged);

void BM_TextSprite_SetTextRerender(benchmark::State& state) {
  FontWorld world;
  CTextSprite sprite(&world.screen, 10, 10, 5, "SCORE 0012345", &world.font, true);
  const char* texts[2] = {"SCORE 0012345", "SCORE 0012346"};
  unsigned i = 0;
  // The first call picks texts[1], which differs from the constructor's text, and later calls
  // alternate, so each one changes the string. Only the lowest bit of i counts, so its wrap-around
  // keeps the alternation.
  for (auto _ : state) sprite.SetText(texts[++i & 1]);
}
BENCHMARK(BM_TextSprite_SetTextRerender);

}  // namespace

BENCHMARK_MAIN();
