// The world and interface art of the open data set, as built: tiles that
// join without seams, panels that hold their texts, captions and pop-ups
// that last what the game times, a hint window that grows cleanly, menu
// pictures that fit their places; the thumbnail generator and the effects
// sheet on fixtures of their own.
#include <gtest/gtest.h>

#if defined(ZANDREL_GEN_FONTS_PATH) && defined(ZANDREL_ART_GENERATORS)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "art/tiles.h"
#include "core/cp1251.h"
#include "core/log.h"
#include "effects/effect_set.h"
#include "effects/effect_writer.h"
#include "game/asset_names.h"
#include "game/level_file.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kFx = std::string(ZANDREL_BUILD_DATA_DIR) + "/FX/";

std::string Format(const char* format, int n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

class ArtWorld : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    for (const char* name : {"game", "menu", "others", "bg6"}) {
      auto pack = std::make_unique<CPack>();
      ASSERT_TRUE(pack->Load((kFx + name + ".pack").c_str())) << name;
      packs_.push_back(std::move(pack));
    }
  }
  static void TearDownTestSuite() { packs_.clear(); }
  static CPack* Game() { return packs_[0].get(); }
  static CPack* Menu() { return packs_[1].get(); }
  static CPack* Others() { return packs_[2].get(); }
  static CPack* Bg6() { return packs_[3].get(); }

  // A picture that must be there.
  static std::unique_ptr<CImage> Load(CPack* pack, const std::string& name) {
    auto image = std::make_unique<CImage>();
    EXPECT_TRUE(image->LoadFromPack(pack, name.c_str())) << name;
    return image;
  }

  // How far the blue 28 font's widest digit advances the pen.
  static int DigitAdvance() {
    CFont font;
    font.Load("GFX\\INTERFACE\\FONTS\\FONT_BLUE_28X28\\", Menu(), 28);
    int advance = 0;
    for (uint8_t d = '0'; d <= '9'; ++d) advance = std::max(advance, font.GetRight(d) - font.GetLeft(d));
    return advance;
  }
  // The rows a mask covers (alpha above a faint edge).
  static int InkHeight(const CImage& mask) {
    int top = mask.height, bottom = -1;
    for (int y = 0; y < mask.height; ++y)
      for (int x = 0; x < mask.width; ++x)
        if (mask.Row8(y)[x] > 64) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  }

  static std::vector<std::unique_ptr<CPack>> packs_;
};
std::vector<std::unique_ptr<CPack>> ArtWorld::packs_;

int Channel(uint16_t p, int c) {
  return c == 0 ? (p >> 11) << 3 : c == 1 ? ((p >> 5) & 63) << 2 : (p & 31) << 3;
}
// Mean difference of two pixel columns, per channel, 0 to 255.
double ColumnDifference(const CImage& a, int ax, const CImage& b, int bx) {
  double sum = 0;
  for (int y = 0; y < a.height; ++y)
    for (int c = 0; c < 3; ++c) sum += std::abs(Channel(a.Row16(y)[ax], c) - Channel(b.Row16(y)[bx], c));
  return sum / (a.height * 3.0);
}
double RowDifference(const CImage& a, int ay, const CImage& b, int by) {
  double sum = 0;
  for (int x = 0; x < a.width; ++x)
    for (int c = 0; c < 3; ++c) sum += std::abs(Channel(a.Row16(ay)[x], c) - Channel(b.Row16(by)[x], c));
  return sum / (a.width * 3.0);
}
bool Opaque(const CImage& mask, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (mask.Row8(y)[x] != 255) return false;
  return true;
}

TEST_F(ArtWorld, TilesOfAFamilyJoinWithoutSeams) {
  for (int theme = 1; theme <= tiles::kThemes; ++theme) {
    auto tile = [&](int role) { return Load(Game(), Format(kPlatformFormat, tiles::Tile(theme, role))); };
    auto mask = [&](int role) {
      return Load(Game(), MaskNameFor(Format(kPlatformFormat, tiles::Tile(theme, role))));
    };
    for (int role = 1; role <= 12; ++role) {
      if (!tiles::Tile(theme, role)) continue;
      auto t = tile(role), m = mask(role);
      EXPECT_EQ(t->width, 32);
      EXPECT_EQ(t->height, 32);
      EXPECT_EQ(m->width, 32);
      EXPECT_EQ(m->height, 32);
    }
    // A run: left end, the middles in any order, right end. Where two join,
    // both are opaque and the colours carry on across the join.
    const int leftOfJoin[] = {tiles::LEFT_END, tiles::MIDDLE, tiles::MIDDLE_VARIANT_1, tiles::MIDDLE_VARIANT_2};
    const int rightOfJoin[] = {tiles::MIDDLE, tiles::MIDDLE_VARIANT_1, tiles::MIDDLE_VARIANT_2, tiles::RIGHT_END};
    for (int a : leftOfJoin)
      for (int b : rightOfJoin) {
        auto ta = tile(a), tb = tile(b);
        EXPECT_TRUE(Opaque(*mask(a), 31, 0, 32, 32)) << theme << " " << a;
        EXPECT_TRUE(Opaque(*mask(b), 0, 0, 1, 32)) << theme << " " << b;
        // The step across the join is no bigger than a step within a tile.
        double across = ColumnDifference(*ta, 31, *tb, 0), within = ColumnDifference(*ta, 30, *ta, 31);
        EXPECT_LT(across, within + 24) << "theme " << theme << ": roles " << a << " | " << b;
      }
    // Fill repeats in every direction; the column pieces stack.
    auto fill = tile(tiles::FILL), wall = tile(tiles::WALL_MIDDLE);
    EXPECT_TRUE(Opaque(*mask(tiles::FILL), 0, 0, 32, 32));
    EXPECT_LT(ColumnDifference(*fill, 31, *fill, 0), 30) << theme;
    EXPECT_LT(RowDifference(*fill, 31, *fill, 0), 30) << theme;
    EXPECT_LT(RowDifference(*wall, 31, *wall, 0), 30) << theme;
    EXPECT_LT(RowDifference(*tile(tiles::WALL_TOP), 31, *wall, 0), 30) << theme;
    EXPECT_LT(RowDifference(*wall, 31, *tile(tiles::WALL_BOTTOM), 0), 30) << theme;
    EXPECT_TRUE(Opaque(*mask(tiles::WALL_MIDDLE), 2, 0, 30, 32)) << theme;
    // Run ends and single blocks are rounded off at their outer top corner;
    // the ledge is a thin step with air under it.
    EXPECT_EQ(mask(tiles::LEFT_END)->Row8(0)[0], 0) << theme;
    EXPECT_EQ(mask(tiles::RIGHT_END)->Row8(0)[31], 0) << theme;
    EXPECT_EQ(mask(tiles::SINGLE)->Row8(0)[0], 0) << theme;
    auto ledge = mask(tiles::LEDGE);
    EXPECT_TRUE(Opaque(*ledge, 4, 2, 28, 16)) << theme;
    EXPECT_FALSE(Opaque(*ledge, 0, 24, 32, 32)) << theme;
  }
}

TEST_F(ArtWorld, TheWorldsAreFiveDistinctBackgrounds) {
  std::vector<std::unique_ptr<CPack>> bg;
  std::vector<std::unique_ptr<CImage>> pictures;
  for (int n = 1; n <= 6; ++n) {
    bg.push_back(std::make_unique<CPack>());
    ASSERT_TRUE(bg.back()->Load((kFx + Format("bg%d.pack", n)).c_str()));
    pictures.push_back(Load(bg.back().get(), Format(kBackgroundFormat, n)));
    EXPECT_EQ(pictures.back()->width, 640);
    EXPECT_EQ(pictures.back()->height, 480);
    EXPECT_EQ(pictures.back()->format, IMG_FORMAT_RGB565);
  }
  // Every pair differs clearly on average.
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) {
      double sum = 0;
      for (int y = 0; y < 480; y += 4) sum += RowDifference(*pictures[a], y, *pictures[b], y);
      EXPECT_GT(sum / 120, 20) << a + 1 << " and " << b + 1;
    }
}

TEST_F(ArtWorld, HudPanelsHoldTheirLongestTexts) {
  CFont font;
  CLogCapture quiet;
  font.Load("GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\", Menu(), 20);
  struct SCase {
    int panel;        // index into kHudImageNames
    int panelX, textX;
    const char* text;  // the longest the game writes there
  };
  const SCase cases[] = {
      {0, 0, 35, "УРОВЕНЬ 100"}, {0, 0, 35, "ГЛАВАРЬ 05"}, {2, 220, 235, "ОЧКИ 99999999"}, {4, 458, 470, "ЖИЗНИ 99"}};
  for (const SCase& c : cases) {
    auto picture = Load(Game(), kHudImageNames[c.panel]);
    auto mask = Load(Game(), kHudImageNames[c.panel + 1]);
    ASSERT_EQ(mask->width, picture->width);
    int width = font.GetTextWidth(Utf8ToCp1251(c.text).c_str());
    int x0 = c.textX - c.panelX, x1 = x0 + width;
    ASSERT_LE(x1 + 4, picture->width) << c.text;
    // The text's 20 rows, from y 30 (the panel stands at 21), lie on the plate.
    EXPECT_TRUE(Opaque(*mask, x0 - 2, 30 - 21, x1 + 2, 30 - 21 + 20)) << c.text;
  }
  // The panels do not overlap one another.
  EXPECT_LE(0 + Load(Game(), kHudImageNames[0])->width, 220);
  EXPECT_LE(220 + Load(Game(), kHudImageNames[2])->width, 458);
  EXPECT_LE(458 + Load(Game(), kHudImageNames[4])->width, 640);
}

// The key frames of an effect of the scores set, by layer.
struct SScores {
  CEffectSet set;
  SScores(CPack* game, CPack* others) {
    CLogCapture quiet;
    set.Load(game, others, others->FindFile("EFFECTS\\scores.effects"));
  }
  const CEffectData* Effect(const char* name) const {
    for (int i = 0; i < set.GetCount(); ++i)
      if (std::string(name) == set.GetName(i)) return set.GetEffect(i);
    return nullptr;
  }
};
const CEIObjectData* Layer(const CEffectData* e, int l) { return static_cast<const CEIObjectData*>(e->layers[l]); }

// Whether key frame f of every layer is invisible.
bool Invisible(const CEffectData* e, int f) {
  for (int l = 0; l < e->layerCount; ++l)
    if (e->layers[l] && Layer(e, l)->frames[f].opacity != 0) return false;
  return true;
}

TEST_F(ArtWorld, CaptionsDrawTheDigitPlacesAndLastWhatTheGameTimes) {
  for (int k = 0; k < 6; ++k) {
    auto place = Load(Game(), kCaptionImageNames[k]);
    // The game copies 28 x 28 digits over them.
    EXPECT_EQ(place->width, 28);
    EXPECT_EQ(place->height, 28);
    EXPECT_EQ(place->pitch, k < 3 ? 56 : 28);
  }
  // The word is set near the digits' size (its picture holds a drop shadow
  // 4 px down), so that "УРОВЕНЬ 23" reads as one caption.
  int wordInk = InkHeight(*Load(Game(), "GFX\\EFFECTS\\EFFECTS_LEVEL\\m_level.img"));
  int digitInk = InkHeight(*Load(Menu(), "GFX\\INTERFACE\\FONTS\\FONT_BLUE_28X28\\m_0.img"));
  EXPECT_LE(wordInk - 4, digitInk + 2);
  EXPECT_GE(wordInk - 4, digitInk - 4);
  SScores scores(Game(), Others());
  for (int n = 1; n <= 5; ++n) {
    std::string name = Format("LEVEL_%02d", n);
    const CEffectData* e = scores.Effect(name.c_str());
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->duration, 3950) << name;
    // Each digit place is drawn, by the very picture the game writes into.
    for (int k = 0; k < 3; ++k) {
      CImage place;
      ASSERT_TRUE(place.LoadFromPack(Game(), kCaptionImageNames[k]));
      bool drawn = false;
      for (int l = 0; l < e->layerCount; ++l) {
        const SEffectKeyFrame& f = Layer(e, l)->frames[e->frameCount / 2];
        drawn = drawn || (f.picture && f.picture->pixels == place.pixels && f.opacity == 255);
      }
      EXPECT_TRUE(drawn) << name << " place " << k + 1;
    }
    // The places stand as far apart as the font's own digits advance, so a
    // number reads as one, on one line.
    int placeX[3] = {}, placeY[3] = {};
    for (int k = 0; k < 3; ++k) {
      CImage place;
      ASSERT_TRUE(place.LoadFromPack(Game(), kCaptionImageNames[k]));
      for (int l = 0; l < e->layerCount; ++l) {
        const SEffectKeyFrame& f = Layer(e, l)->frames[e->frameCount * 3 / 4];
        if (f.picture && f.picture->pixels == place.pixels && f.kind != EFFECT_KIND_FILL) {
          placeX[k] = f.x;
          placeY[k] = f.y;
        }
      }
    }
    EXPECT_EQ(placeX[1] - placeX[0], DigitAdvance()) << name;
    EXPECT_EQ(placeX[2] - placeX[1], DigitAdvance()) << name;
    EXPECT_EQ(placeY[0], placeY[1]) << name;
    EXPECT_EQ(placeY[1], placeY[2]) << name;
    // It ends invisible, so the glide back to its first key frame never shows.
    EXPECT_TRUE(Invisible(e, 0)) << name;
    EXPECT_TRUE(Invisible(e, e->frameCount - 1)) << name;
  }
  for (const char* name : {"LEVEL_BOSS", "LEVEL_BONUS"}) {
    const CEffectData* e = scores.Effect(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->duration, 3950) << name;
    EXPECT_TRUE(Invisible(e, e->frameCount - 1)) << name;
  }
  // The pop-ups last the 1350 ms the game shows them, over the hero's head
  // (the effect stands at its feet), centred on it, and end faded out.
  for (const char* name : {"SCORES_COIN", "SCORES_COIN1", "SCORES_COIN2", "SCORES_BONUSES", "SCORES_EXTRALIFE",
                           "SCORES_MONSTERS"}) {
    const CEffectData* e = scores.Effect(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->duration, 1350) << name;
    EXPECT_TRUE(Invisible(e, e->frameCount - 1)) << name;
    int left = 1 << 20, right = -(1 << 20);
    for (int l = 0; l < e->layerCount; ++l)
      for (int f = 0; f < e->frameCount; ++f) {
        const SEffectKeyFrame& k = Layer(e, l)->frames[f];
        ASSERT_NE(k.picture, nullptr) << name;
        EXPECT_LE(k.y + k.picture->height, -44) << name;
        left = std::min(left, k.x);
        right = std::max(right, k.x + static_cast<int>(k.picture->width));
      }
    EXPECT_LE(std::abs(left + right), 2) << name;
  }
  // The game-over picture stays on screen while its form does: it loops
  // without fading out.
  const CEffectData* over = scores.Effect("GAMEOVER");
  ASSERT_NE(over, nullptr);
  for (int f = 0; f < over->frameCount; ++f) EXPECT_FALSE(Invisible(over, f));
  SRunResult check = RunTool({"effects", "check", kFx + "game.pack", kFx + "others.pack", "EFFECTS\\scores.effects"});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
}

TEST_F(ArtWorld, TheHintWindowGrowsFromItsPiecesAndHoldsItsText) {
  auto bottom = Load(Menu(), kHintImageNames[0]), middle = Load(Menu(), kHintImageNames[2]),
       top = Load(Menu(), kHintImageNames[4]);
  auto bottomMask = Load(Menu(), kHintImageNames[1]), middleMask = Load(Menu(), kHintImageNames[3]),
       topMask = Load(Menu(), kHintImageNames[5]);
  EXPECT_EQ(middle->width, top->width);
  EXPECT_EQ(bottom->width, top->width);
  // Drawn at x 86: centred on the screen.
  EXPECT_EQ(86 + top->width, 640 - 86);
  // The middle piece repeats: every row alike, picture and mask.
  for (int y = 1; y < middle->height; ++y) {
    EXPECT_EQ(RowDifference(*middle, y, *middle, 0), 0) << y;
    EXPECT_TRUE(std::equal(middleMask->Row8(y), middleMask->Row8(y) + middle->width, middleMask->Row8(0)));
  }
  // Where the text goes (from x 106) every piece is solid paper.
  int x0 = 106 - 86, x1 = top->width - 20;
  EXPECT_TRUE(Opaque(*middleMask, x0, 0, x1, middle->height));
  EXPECT_TRUE(Opaque(*topMask, x0, top->height / 2, x1, top->height));
  EXPECT_TRUE(Opaque(*bottomMask, x0, 0, x1, bottom->height / 2));
}

TEST_F(ArtWorld, MenuPicturesFitTheirPlaces) {
  auto pic = [&](EMenuPicture which) { return Load(Menu(), kMenuPictures[which].picture); };
  auto mask = [&](EMenuPicture which) { return Load(Menu(), kMenuPictures[which].mask); };
  // Pictures that share a mask have its size.
  for (auto [picture, shared] : {std::pair{MENU_PIC_ARROW_LEFT, MENU_PIC_ARROW_LEFT_PRESSED},
                                 std::pair{MENU_PIC_ARROW_RIGHT, MENU_PIC_ARROW_RIGHT_PRESSED},
                                 std::pair{MENU_PIC_FLAG_ON, MENU_PIC_FLAG_OFF}}) {
    EXPECT_EQ(pic(picture)->width, pic(shared)->width);
    EXPECT_EQ(pic(picture)->height, pic(shared)->height);
    EXPECT_EQ(mask(picture)->width, pic(shared)->width);
  }
  for (int i = 0; i < MENU_PIC_COUNT; ++i) {
    const SMenuPicture& p = kMenuPictures[i];
    if (!p.mask || std::string(p.picture).rfind("GFX\\LGR\\", 0) == 0) continue;
    auto picture = Load(Menu(), p.picture), m = Load(Menu(), p.mask);
    EXPECT_EQ(picture->width, m->width) << p.picture;
    EXPECT_EQ(picture->height, m->height) << p.picture;
  }
  // The hero picture has no mask: it carries the menu background behind the
  // hero, so its edges are the background's own pixels at (2, 11).
  auto hero = pic(MENU_PIC_HERO);
  auto background = Load(Bg6(), Format(kBackgroundFormat, 6));
  EXPECT_LE(2 + hero->width, 360);   // left of the button plates
  EXPECT_LE(11 + hero->height, 402);  // above the bottom bar
  for (int x = 0; x < hero->width; ++x) {
    EXPECT_EQ(hero->Row16(0)[x], background->Row16(11)[2 + x]) << x;
    EXPECT_EQ(hero->Row16(hero->height - 1)[x], background->Row16(11 + hero->height - 1)[2 + x]) << x;
  }
  // The thumbnail (200 x 150 at (125, 165)) sits inside its frame at
  // (122, 162), and the arrows at (30, 174) and (336, 174) clear both the
  // frame and the second button's plate at (360, 276).
  auto frame = pic(MENU_PIC_THUMBNAIL_FRAME);
  EXPECT_GE(122 + frame->width, 125 + 200 + 3);
  EXPECT_GE(162 + frame->height, 165 + 150 + 3);
  EXPECT_TRUE(Opaque(*mask(MENU_PIC_THUMBNAIL_FRAME), 0, 0, 206, 3));
  auto right = pic(MENU_PIC_ARROW_RIGHT);
  EXPECT_TRUE(336 + right->width <= 360 || 174 + right->height <= 276);
  // Every shown part of the left arrow lies left of the frame.
  auto leftMask = mask(MENU_PIC_ARROW_LEFT);
  for (int y = 0; y < leftMask->height; ++y)
    for (int x = 0; x < leftMask->width; ++x)
      if (leftMask->Row8(y)[x]) {
        EXPECT_LT(30 + x, 122) << x << "," << y;
      }
}

// The frame's pictures on one draw layer are drawn in no fixed order among
// themselves: where two that show together overlap, they agree pixel for
// pixel. The hero stays below the caption bar, and the version stands on one
// plate, off any outline.
TEST_F(ArtWorld, MenuPicturesOfOneLayerAgreeWhereTheyMeet) {
  struct SPlaced {
    EMenuPicture which;
    int x, y;
  };
  const SPlaced layer7[] = {{MENU_PIC_BOTTOM_BAR, 0, 402},   {MENU_PIC_RIGHT_TOP, 418, 14},
                            {MENU_PIC_RIGHT_BOTTOM, 452, 194}, {MENU_PIC_CAPTION_BAR, 108, 18},
                            {MENU_PIC_TALLY_PANEL, 22, 84},   {MENU_PIC_SCORES_PANEL, 18, 67}};
  struct SLoaded {
    std::unique_ptr<CImage> picture, mask;
    int x, y;
    bool Covers(int sx, int sy) const {
      int px = sx - x, py = sy - y;
      return px >= 0 && py >= 0 && px < mask->width && py < mask->height && mask->Row8(py)[px] != 0;
    }
    uint16_t At(int sx, int sy) const { return picture->Row16(sy - y)[sx - x]; }
  };
  std::vector<SLoaded> placed;
  for (const SPlaced& p : layer7)
    placed.push_back({Load(Menu(), kMenuPictures[p.which].picture), Load(Menu(), kMenuPictures[p.which].mask), p.x, p.y});
  for (size_t a = 0; a < placed.size(); ++a)
    for (size_t b = a + 1; b < placed.size(); ++b) {
      if (layer7[a].which == MENU_PIC_TALLY_PANEL && layer7[b].which == MENU_PIC_SCORES_PANEL) continue;  // two forms
      int clashes = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          if (placed[a].Covers(x, y) && placed[b].Covers(x, y) && placed[a].At(x, y) != placed[b].At(x, y)) ++clashes;
      EXPECT_EQ(clashes, 0) << kMenuPictures[layer7[a].which].picture << " and " << kMenuPictures[layer7[b].which].picture;
    }
  // The hero picture (2, 11) differs from the background only below the
  // caption bar's plate.
  auto hero = Load(Menu(), kMenuPictures[MENU_PIC_HERO].picture);
  auto background = Load(Bg6(), Format(kBackgroundFormat, 6));
  const SLoaded& caption = placed[3];
  int hidden = 0;
  for (int y = 0; y < hero->height; ++y)
    for (int x = 0; x < hero->width; ++x)
      if (caption.Covers(2 + x, 11 + y) && hero->Row16(y)[x] != background->Row16(11 + y)[2 + x]) ++hidden;
  EXPECT_EQ(hidden, 0) << "pixels of the hero under the caption bar";
  // Under the version's ink the frame shows plate, not an outline or the
  // background.
  CFont blue20;
  blue20.Load("GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\", Menu(), 20);
  const int versionRight = 540 + blue20.GetTextWidth("V 2.0") - 10;
  for (int y = 400 + 3; y < 400 + 17; ++y)
    for (int x = 540; x < versionRight; ++x) {
      const SLoaded* under = placed[2].Covers(x, y) ? &placed[2] : placed[0].Covers(x, y) ? &placed[0] : nullptr;
      ASSERT_NE(under, nullptr) << x << "," << y;
      uint16_t p = under->At(x, y);
      EXPECT_GT(Channel(p, 0) + Channel(p, 1) + Channel(p, 2), 3 * 0x90) << "an edge under the version at " << x << ","
                                                                        << y;
    }
}

// --- the thumbnail generator on a stage of its own ---

std::string Generator(const std::string& name) {
  std::string all = ZANDREL_ART_GENERATORS;
  for (size_t at = 0; at <= all.size();) {
    size_t bar = std::min(all.find('|', at), all.size());
    std::string path = all.substr(at, bar - at);
    if (fs::path(path).filename() == name) return path;
    at = bar + 1;
  }
  return "";
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::string s = ReadWholeFile(path.string());
  return {s.begin(), s.end()};
}

TEST(ArtThumbnails, EachLevelFileGetsItsThumbnailAndOnlyIt) {
  std::string generator = Generator("gen_thumbnails");
  ASSERT_FALSE(generator.empty());
  CTempDir stage("zandrel-thumbs");
  fs::path root = stage.Path();
  fs::path built = ZANDREL_STAGE_DIR;
  fs::copy(built / "game", root / "game", fs::copy_options::recursive);
  fs::copy(built / "bg3", root / "bg3", fs::copy_options::recursive);
  fs::create_directories(root / "others" / "LEVELS");
  auto levelPath = [&](int n) { return root / "others" / "LEVELS" / Format("level%03d.qxlscr10", n); };
  auto thumbPath = [&](int n) { return root / "menu" / "GFX" / "INTERFACE" / "LEVEL_IMAGES" / Format("level%03d.img", n); };

  SLevelFile level;
  level.theme = 3;
  level.levelType = 1;
  for (int col = 0; col < LEVEL_COLS; ++col) level.Cell(LAYER_PLATFORMS, col, 14) = static_cast<uint8_t>(tiles::Tile(3, 2));
  level.Cell(LAYER_STARTS, 3, 13) = 1;
  WriteWholeFile(levelPath(7).string(), WriteLevelFile(level));
  // A stale thumbnail of a level that is gone, and the frame in the same
  // folder, which is not a thumbnail.
  fs::create_directories(thumbPath(9).parent_path());
  WriteWholeFile(thumbPath(9).string(), std::string("old"));
  WriteWholeFile((thumbPath(9).parent_path() / "Menu_LEVELS_button_01.img").string(), std::string("frame"));

  SRunResult run = RunProgram(generator, {stage.Path()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(fs::exists(thumbPath(9)));
  EXPECT_TRUE(fs::exists(thumbPath(9).parent_path() / "Menu_LEVELS_button_01.img"));
  ASSERT_TRUE(fs::exists(thumbPath(7)));
  for (int n = 1; n <= 100; ++n)
    if (n != 7) {
      EXPECT_FALSE(fs::exists(thumbPath(n))) << n;
    }
  std::vector<uint8_t> first = ReadBytes(thumbPath(7));
  SImageFile picture;
  ASSERT_TRUE(DecodeImageFile(first.data(), first.size(), picture));
  EXPECT_EQ(picture.width, 200);
  EXPECT_EQ(picture.height, 150);
  EXPECT_EQ(picture.format, IMG_FORMAT_RGB565);

  // A changed level changes its thumbnail, where the change is.
  level.Cell(LAYER_PLATFORMS, 10, 5) = static_cast<uint8_t>(tiles::Tile(3, tiles::DECOR_BLOCK));
  WriteWholeFile(levelPath(7).string(), WriteLevelFile(level));
  ASSERT_EQ(RunProgram(generator, {stage.Path()}).code, 0);
  std::vector<uint8_t> second = ReadBytes(thumbPath(7));
  SImageFile changed;
  ASSERT_TRUE(DecodeImageFile(second.data(), second.size(), changed));
  int differing = 0, outside = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      bool differs = picture.colour[y * 200 + x] != changed.colour[y * 200 + x];
      differing += differs;
      // Cell (10, 5) covers x 100..110, y 50..60 of the thumbnail.
      outside += differs && (x < 98 || x > 111 || y < 48 || y > 61);
    }
  EXPECT_GT(differing, 40);
  EXPECT_EQ(outside, 0);

  // A file that is no level stops the build with its name.
  WriteWholeFile(levelPath(8).string(), std::string("not a level at all"));
  SRunResult bad = RunProgram(generator, {stage.Path()});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("level008"), std::string::npos) << bad.err;
}

// --- effects sheet on a fixture set ---

TEST(ArtEffectsSheet, OneRowPerEffectWithItsKeyFramesInOrder) {
  CTempDir dir("zandrel-sheet");
  // MOVE: an 8 x 8 red square at x 0, 8, 16 over three key frames; STILL: a
  // 6 x 4 green block, one frame.
  SEffectFile file;
  SEffectFileEffect move;
  move.name = "MOVE";
  move.frameCount = 3;
  move.duration = 300;
  SEffectFileLayer layer;
  for (int i = 0; i < 3; ++i) {
    SEffectFileFrame f;
    f.x = 8 * i;
    f.folder = "GFX\\T\\";
    f.file = "red.img";
    layer.frames.push_back(f);
  }
  move.layers = {layer};
  SEffectFileEffect still;
  still.name = "STILL";
  SEffectFileLayer one;
  SEffectFileFrame g;
  g.folder = "GFX\\T\\";
  g.file = "green.img";
  one.frames.push_back(g);
  still.layers = {one};
  // FADE: a blue square fading out over six key frames in 250 ms, which the
  // frames do not divide; the last is invisible.
  SEffectFileEffect fade;
  fade.name = "FADE";
  fade.frameCount = 6;
  fade.duration = 250;
  SEffectFileLayer fading;
  for (int i = 0; i < 6; ++i) {
    SEffectFileFrame f;
    f.opacity = i < 5 ? 255 - 45 * i : 0;
    f.folder = "GFX\\T\\";
    f.file = "blue.img";
    fading.frames.push_back(f);
  }
  fade.layers = {fading};
  file.effects = {move, still, fade};
  CPackWriter w;
  w.Add("GFX\\T\\red.img", EncodeImageFile(8, 8, std::vector<uint16_t>(64, 0xF800).data()));
  w.Add("GFX\\T\\m_red.img", EncodeMaskFile(8, 8, std::vector<uint8_t>(64, 255).data()));
  w.Add("GFX\\T\\green.img", EncodeImageFile(6, 4, std::vector<uint16_t>(24, 0x07E0).data()));
  w.Add("GFX\\T\\m_green.img", EncodeMaskFile(6, 4, std::vector<uint8_t>(24, 255).data()));
  w.Add("GFX\\T\\blue.img", EncodeImageFile(8, 8, std::vector<uint16_t>(64, 0x001F).data()));
  w.Add("GFX\\T\\m_blue.img", EncodeMaskFile(8, 8, std::vector<uint8_t>(64, 255).data()));
  w.Add("EFFECTS\\t.effects", WriteEffectsText(file));
  std::string pack = dir.File("t.pack");
  WriteWholeFile(pack, w.Build());

  std::string png = dir.File("sheet.png");
  SRunResult r = RunTool({"effects", "sheet", pack, pack, "EFFECTS\\t.effects", png});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 effects\n");
  // Read back through the tool's own PNG reader.
  std::string img = dir.File("sheet.img");
  ASSERT_EQ(RunTool({"img", "from-png", png, img}).code, 0);
  std::vector<uint8_t> bytes = ReadBytes(img);
  SImageFile sheet;
  ASSERT_TRUE(DecodeImageFile(bytes.data(), bytes.size(), sheet));
  auto at = [&](int x, int y) { return sheet.colour[static_cast<size_t>(y) * sheet.width + x]; };
  // Find the red pixels of each of MOVE's frame cells: the square walks to
  // the right within a cell as wide as its whole path (24 px).
  std::vector<int> redStarts;
  int redRow = -1;
  for (int y = 0; y < sheet.height && redRow < 0; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (at(x, y) == 0xF800) {
        redRow = y;
        break;
      }
  ASSERT_GE(redRow, 0);
  for (int x = 0; x < sheet.width; ++x)
    if (at(x, redRow) == 0xF800 && (x == 0 || at(x - 1, redRow) != 0xF800)) redStarts.push_back(x);
  ASSERT_EQ(redStarts.size(), 3u);
  int cell = redStarts[1] - redStarts[0] - 8;  // next cell's start, plus the square's own step
  EXPECT_EQ(redStarts[2] - redStarts[1], redStarts[1] - redStarts[0]);
  EXPECT_GT(cell, 24);
  // STILL comes on a row below, its green block there once.
  int greenRow = -1, greens = 0;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (at(x, y) == 0x07E0) {
        if (greenRow < 0) greenRow = y;
        greens += y == greenRow;
      }
  EXPECT_GT(greenRow, redRow + 8);
  EXPECT_EQ(greens, 6);
  // Each of FADE's frames is drawn with its opacity: only the first shows the
  // square whole, the invisible last one not at all.
  int blues = 0;
  for (int y = greenRow; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) blues += at(x, y) == 0x001F;
  EXPECT_EQ(blues, 64);

  // --scale enlarges the whole sheet.
  std::string big = dir.File("big.png");
  ASSERT_EQ(RunTool({"effects", "sheet", pack, pack, "EFFECTS\\t.effects", big, "--scale", "3"}).code, 0);
  ASSERT_EQ(RunTool({"img", "from-png", big, dir.File("big.img")}).code, 0);
  std::vector<uint8_t> bigBytes = ReadBytes(dir.File("big.img"));
  SImageFile scaled;
  ASSERT_TRUE(DecodeImageFile(bigBytes.data(), bigBytes.size(), scaled));
  EXPECT_EQ(scaled.width, sheet.width * 3);
  EXPECT_EQ(scaled.height, sheet.height * 3);

  EXPECT_TRUE(FailsWith(RunTool({"effects", "sheet", pack, pack, "EFFECTS\\t.effects", big, "--scale", "0"}),
                        "--scale must be 1 to 8"));
  EXPECT_TRUE(FailsWith(RunTool({"effects", "sheet", pack, pack, "EFFECTS\\none.effects", big}), "none.effects"));
  CPackWriter empty;
  empty.Add("EFFECTS\\e.effects", std::string("header\r\n0\r\n"));
  WriteWholeFile(dir.File("e.pack"), empty.Build());
  EXPECT_TRUE(FailsWith(RunTool({"effects", "sheet", dir.File("e.pack"), dir.File("e.pack"), "EFFECTS\\e.effects", big}),
                        "holds no effect"));
}

}  // namespace

#endif
