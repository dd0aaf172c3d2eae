/*
 * Checks that CResources builds effect sets and fonts from the packs below a data root, hands out
 * the same object on repeated calls, and builds a boss set anew after its pack is freed. SetUp
 * writes small packs in which each effect picture has its own colour, and FirstPixel follows a set
 * down to that colour to show which pack it came from. A pack that lacks the wanted entry gives an
 * empty set or font, while a missing pack gives null.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/resources.h"
#include "core/log.h"
#include "effects/effect_set.h"
#include "effects/effect_writer.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "resources/data_root_fixture.h"
#include "support/img_file.h"

namespace {

std::string OneEffect(const std::string& name, const std::string& folder, const std::string& file) {
  SEffectFile f;
  SEffectFileEffect e;
  e.name = name;
  SEffectFileFrame frame;
  frame.folder = folder;
  frame.file = file;
  e.layers.push_back({1, {frame}});
  f.effects.push_back(e);
  return WriteEffectsText(f);
}

class RegistryEffectsTest : public DataRootTest {
protected:
  void SetUp() override {
    DataRootTest::SetUp();
    CPackWriter menu;
    const std::string folder = "GFX\\INTERFACE\\FONTS\\FONT_ROSE_28X28\\";
    menu.Add(folder + "A.img", ImgFileSolid(6, 28, 0x1234));
    menu.Add(folder + "m_A.img", ImgFileAlphaSolid(6, 28, 255));
    ASSERT_TRUE(menu.WriteFile("FX\\menu.pack"));

    CPackWriter game;
    game.Add("GFX\\HERO\\stay.img", ImgFileSolid(2, 2, 0x0101));
    ASSERT_TRUE(game.WriteFile("FX\\game.pack"));

    CPackWriter others;
    // The frame asks for stay.bmp but the pack holds stay.img; the test expects the picture to be
    // found all the same. The text lies in others.pack and its picture in game.pack, so both are
    // needed.
    others.Add("EFFECTS\\hero.effects", OneEffect("HERO_STAY_01", "GFX\\HERO\\", "stay.bmp"));
    others.Add("EFFECTS\\boss_02.effects", OneEffect("BOSS_02_FLY", "GFX\\BOSS2\\", "fly.img"));
    ASSERT_TRUE(others.WriteFile("FX\\others.pack"));

    CPackWriter boss;
    boss.Add("GFX\\BOSS2\\fly.img", ImgFileSolid(2, 2, 0x0202));
    ASSERT_TRUE(boss.WriteFile("FX\\boss2.pack"));

    CPackWriter lgr;
    lgr.Add("GFX\\LGR\\lgr.effects", OneEffect("EFFECTS_LOADING", "GFX\\LGR\\EFFECTS_LGR\\", "load.img"));
    lgr.Add("GFX\\LGR\\EFFECTS_LGR\\load.img", ImgFileSolid(2, 2, 0x0303));
    ASSERT_TRUE(lgr.WriteFile("FX\\lgr.pack"));
  }

  // Returns 0 when the set, the effect or the picture is missing, so test pictures need a colour
  // other than 0. Layer 0 must be an object layer with at least one frame.
  static uint16_t FirstPixel(CEffectSet* set, const char* name) {
    CEffectData* e = set ? set->Find(name) : nullptr;
    if (!e) return 0;
    CImage* picture = static_cast<CEIObjectData*>(e->layers[0])->frames[0].picture;
    return picture ? picture->Row16(0)[0] : 0;
  }
};

TEST_F(RegistryEffectsTest, SetsComeFromTheirPacksAndAreCached) {
  CResources res;
  CEffectSet* hero = res.GetHeroEffects();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(FirstPixel(hero, "HERO_STAY_01"), 0x0101);
  EXPECT_EQ(res.GetHeroEffects(), hero);
  EXPECT_EQ(FirstPixel(res.GetLgrEffects(), "EFFECTS_LOADING"), 0x0303);

  // A text entry that is missing gives an empty set, not a failure.
  CLogCapture log;
  CEffectSet* scores = res.GetScoresEffects();
  ASSERT_NE(scores, nullptr);
  EXPECT_EQ(scores->GetCount(), 0);
  EXPECT_EQ(scores->Find("GAMEOVER"), nullptr);
  // The doubled apostrophes and the repeated message are part of the expected log text.
  EXPECT_TRUE(log.Contains("\"ERROR: cann''t find effect data GAMEOVER\" : ERROR: cann''t find effect data GAMEOVER"));
  // 0 and 6 lie just outside the boss numbers 1 to 5.
  EXPECT_EQ(res.GetBossEffects(0), nullptr);
  EXPECT_EQ(res.GetBossEffects(6), nullptr);
}

TEST_F(RegistryEffectsTest, FreeingABossPackDestroysItsSet) {
  CResources res;
  CEffectSet* boss = res.GetBossEffects(2);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(FirstPixel(boss, "BOSS_02_FLY"), 0x0202);
  EXPECT_EQ(res.GetBossEffects(2), boss);
  // The pointer in boss must not be used after this call. The new set is judged by its pixel and
  // not by its address, which may be the old one again.
  res.FreeBossPack(2);
  // Built again over the reloaded pack.
  CEffectSet* again = res.GetBossEffects(2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(FirstPixel(again, "BOSS_02_FLY"), 0x0202);
  // Boss 3 has no pack at all.
  EXPECT_EQ(res.GetBossEffects(3), nullptr);
}

TEST_F(RegistryEffectsTest, FontsFromTheMenuPack) {
  CLogCapture log;
  CResources res;
  CFont* rose = res.GetFontRose28();
  ASSERT_NE(rose, nullptr);
  EXPECT_EQ(res.GetFontRose28(), rose);
  EXPECT_EQ(rose->GetCellSize(), 28);
  EXPECT_TRUE(rose->HasGlyph('A'));
  // Two calls but one loading line: the second call did not load the font again.
  EXPECT_EQ(log.Count("Loading font GFX\\INTERFACE\\FONTS\\FONT_ROSE_28X28\\"), 1);
  CFont* blue = res.GetFontBlue20();
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->GetCellSize(), 20);
  // The pack has no pictures for this font, yet the font exists with its cell size, so that size
  // does not come from the glyphs.
  EXPECT_FALSE(blue->HasGlyph('A'));
  EXPECT_EQ(res.GetFontBlue28()->GetCellSize(), 28);
  EXPECT_EQ(res.GetFontRose20()->GetCellSize(), 20);
}

TEST(RegistryEffects, NothingToLoadGivesNull) {
  CTempDir empty("zandrel-empty");
  SetDataRoot(empty.Path());
  {
    // The inner block destroys the registry before the data root is changed below.
    CResources res;
    EXPECT_EQ(res.GetHeroEffects(), nullptr);
    EXPECT_EQ(res.GetLgrEffects(), nullptr);
    EXPECT_EQ(res.GetFontBlue20(), nullptr);
  }
  // The root is global, so it is moved off the temporary directory before that directory goes and
  // later tests run.
  SetDataRoot(std::string());
}

}  // namespace
