/*
 * Feeds effect descriptions to the effect loader and checks the key frames, pictures, names and
 * log lines that come out. Most tests either build an SEffectFile with the helpers and turn it
 * into text with WriteEffectsText, or write the text by hand where its exact characters matter.
 * LoadedSet then parses that text against a small in-memory picture pack, and KeyFrame reaches
 * into the result. Where log lines are counted, the CLogCapture is created before the load so that
 * it sees what the loader says. The last test leaves the loader out and checks which descriptions
 * the writer's validation turns down.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/log.h"
#include "effects/effect_set.h"
#include "effects/effect_writer.h"
#include "graphics/image.h"
#include "support/img_file.h"

namespace {

// Fields without a parameter keep the defaults of SEffectFileFrame; a test that cares about them
// sets them on the returned frame.
SEffectFileFrame Frame(const std::string& folder, const std::string& file, int kind = 0, int x = 0) {
  SEffectFileFrame f;
  f.folder = folder;
  f.file = file;
  f.kind = kind;
  f.x = x;
  return f;
}

// The frame count is taken from the vector before the vector is moved into the layer, so the two
// agree. The layer gets type 1, the type whose frames the loader keeps.
SEffectFileEffect OneLayerEffect(const std::string& name, int duration, std::vector<SEffectFileFrame> frames) {
  SEffectFileEffect e;
  e.name = name;
  e.frameCount = static_cast<int>(frames.size());
  e.duration = duration;
  e.layers.push_back({1, std::move(frames)});
  return e;
}

// The cast is unchecked: the layer must be non-null, which here means it was read as type 1, and
// the frame must be below the effect's frameCount. Tests with skipped layers check for null first.
const SEffectKeyFrame& KeyFrame(const CEffectData* e, int layer, int frame) {
  return static_cast<const CEIObjectData*>(e->layers[layer])->frames[frame];
}

// Picture pack with a few pictures and masks under GFX\E\.
std::unique_ptr<CPack> PicturePack() {
  // Each picture has its own colour and each mask its own alpha, so one pixel tells which entry a
  // frame got. p1.img has no m_p1.img beside it on purpose: that gap lets the carry test see a
  // mask taken over from the frame before.
  CPackWriter w;
  w.Add("GFX\\E\\p0.img", ImgFileSolid(2, 2, 0x1111));
  w.Add("GFX\\E\\m_p0.img", ImgFileAlphaSolid(2, 2, 10));
  w.Add("GFX\\E\\p1.img", ImgFileSolid(4, 2, 0x2222));
  w.Add("GFX\\E\\hero.img", ImgFileSolid(2, 1, 0x3333));
  w.Add("GFX\\E\\m_hero.img", ImgFileAlphaSolid(2, 1, 20));
  w.Add("GFX\\E\\aimg", ImgFileSolid(2, 1, 0x4444));  // what "abmpc.bmp" becomes
  w.Add("GFX\\E\\bad.img", std::string("not a picture"));
  return BuildPack(w, "pictures.pack");
}

// The pack is declared before the set, so it is destroyed after it. The loaded images point at
// pixels inside the pack's memory, and the reverse order would leave them dangling.
struct LoadedSet {
  std::unique_ptr<CPack> pictures = PicturePack();
  CEffectSet set;
  // The name does not select anything in the pack; it is what the loader puts in its message when
  // the text is malformed.
  void Load(const std::string& text, const char* name = "EFFECTS\\test.effects") {
    set.LoadText(pictures.get(), text.data(), text.size(), name);
  }
};

// The name is cut at the first lower-case "bmp" and "img" is put there, dropping the rest:
// "abmpc.bmp" is cut after "a" and gives "aimg". Upper-case "BMP" counts only when there is no
// lower-case one, so "xBMPy.bmp" gives "xBMPy.img" but "xBMPy" gives "ximg".
TEST(EffectPictureFile, BmpBecomesImg) {
  struct Case {
    const char* file;
    const char* expected;
  } cases[] = {
      {"hero.bmp", "hero.img"},   {"hero.BMP", "hero.img"},   {"hero.img", "hero.img"},
      {"abmpc.bmp", "aimg"},      {"xBMPy.bmp", "xBMPy.img"}, {"xBMPy", "ximg"},
      {"noext", "noext"},         {"bmp", "img"},             {"", ""},
  };
  for (const Case& c : cases) {
    char out[EFFECT_WORD_SIZE];
    EffectPictureFile(c.file, out);
    EXPECT_STREQ(out, c.expected) << c.file;
  }
}

// A start is frame * duration / frames in whole numbers, not frame * length. With 3 frames in 2
// the length is 2 / 3 = 0, yet the last frame starts at 2 * 2 / 3 = 1; adding up lengths would
// leave it at 0.
TEST(EffectSet, FrameStartsAndLengths) {
  struct Case {
    int frames, duration;
    std::vector<int> starts;
    int length;
  } cases[] = {{4, 1000, {0, 250, 500, 750}, 250}, {3, 100, {0, 33, 66}, 33}, {1, 7, {0}, 7}, {3, 2, {0, 0, 1}, 0}};
  for (const Case& c : cases) {
    SEffectFile file;
    file.effects.push_back(OneLayerEffect("E", c.duration, std::vector<SEffectFileFrame>(c.frames, Frame("D\\", "f"))));
    LoadedSet s;
    s.Load(WriteEffectsText(file));
    ASSERT_EQ(s.set.GetCount(), 1);
    const CEffectData* e = s.set.GetEffect(0);
    EXPECT_EQ(e->frameCount, c.frames);
    EXPECT_EQ(e->duration, c.duration);
    for (int i = 0; i < c.frames; ++i) {
      EXPECT_EQ(KeyFrame(e, 0, i).start, c.starts[i]) << c.frames << "/" << c.duration << " frame " << i;
      EXPECT_EQ(KeyFrame(e, 0, i).length, c.length);
    }
  }
}

TEST(EffectSet, CrLfAndLfGiveTheSameSet) {
  SEffectFile file;
  file.effects.push_back(OneLayerEffect("HERO_BORN", 400, {Frame("GFX\\E\\", "p0.bmp", 0, -3), Frame("GFX\\E\\", "p1.img", 0, 8)}));
  SEffectFileEffect two = OneLayerEffect("HERO_DIE", 100, {Frame("GFX\\E\\", "hero.BMP")});
  // A layer of type 2 without frames: it still takes a slot in the loaded effect, but the slot is
  // null.
  two.layers.push_back({2, {}});
  file.effects.push_back(two);
  SEffectFileFrame full = Frame("GFX\\E\\", "hero.img", 4, 5);
  full.y = -6;
  full.layer = 12;
  full.opacity = 300;  // keeps its low 8 bits
  full.red = 1;
  full.green = 2;
  full.blue = 3;
  full.mirrored = true;
  full.flag = true;
  file.effects.push_back(OneLayerEffect(" SPACED NAME ", 50, {full}));
  // Stops here if the writer could not express the file, since the comparison below would then say
  // nothing about the loader. An opacity of 300 and a name with outer spaces both pass.
  ASSERT_TRUE(ValidateEffectFile(file));

  LoadedSet lf, crlf;
  lf.Load(WriteEffectsText(file, false));
  crlf.Load(WriteEffectsText(file, true));
  ASSERT_EQ(lf.set.GetCount(), 3);
  ASSERT_EQ(crlf.set.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(lf.set.GetName(i), crlf.set.GetName(i));
    const CEffectData* a = lf.set.GetEffect(i);
    const CEffectData* b = crlf.set.GetEffect(i);
    ASSERT_EQ(a->layerCount, b->layerCount);
    EXPECT_EQ(a->frameCount, b->frameCount);
    EXPECT_EQ(a->duration, b->duration);
    for (int l = 0; l < a->layerCount; ++l) {
      // Both must be null or both not before either is followed; an ASSERT is needed because
      // KeyFrame would dereference a null layer.
      ASSERT_EQ(a->layers[l] == nullptr, b->layers[l] == nullptr);
      if (!a->layers[l]) continue;
      for (int f = 0; f < a->frameCount; ++f) {
        const SEffectKeyFrame& x = KeyFrame(a, l, f);
        const SEffectKeyFrame& y = KeyFrame(b, l, f);
        EXPECT_EQ(std::tie(x.start, x.length, x.x, x.y, x.layer, x.kind, x.opacity, x.red, x.green, x.blue,
                           x.mirrored, x.flag),
                  std::tie(y.start, y.length, y.x, y.y, y.layer, y.kind, y.opacity, y.red, y.green, y.blue,
                           y.mirrored, y.flag));
        // Each set has its own picture pack, so the pointers differ even for equal content. Only
        // the presence of an image can be compared.
        EXPECT_EQ(x.picture != nullptr, y.picture != nullptr);
        EXPECT_EQ(x.mask != nullptr, y.mask != nullptr);
      }
    }
  }
  // Two sets could be equal and both wrong, so one frame is also checked against the numbers put
  // in. Opacity 300 comes back as 300 - 256 = 44.
  const SEffectKeyFrame& f = KeyFrame(lf.set.GetEffect(2), 0, 0);
  EXPECT_EQ(std::tie(f.x, f.y, f.layer, f.kind), std::make_tuple(5, -6, 12, 4));
  EXPECT_EQ(std::make_tuple(f.opacity, f.red, f.green, f.blue), std::make_tuple(44, 1, 2, 3));
  EXPECT_TRUE(f.mirrored);
  EXPECT_TRUE(f.flag);
  EXPECT_EQ(lf.set.GetEffect(1)->layers[1], nullptr);
}

// Numbers in the header line are not taken as the count, and blank lines before a name are
// skipped. Spaces around a name belong to it, and a long name is cut to 63 characters.
TEST(EffectSet, NamesBlankLinesAndLookup) {
  std::string text =
      "header line, ignored 12 34\n"
      "3\n"
      "\n\n"
      "FIRST\n"
      "1 100 0\n"
      "\n"
      "   SECOND  \n"
      "1 100 0\n"
      "0123456789012345678901234567890123456789012345678901234567890123456789\n"
      "1 100 0\n";
  LoadedSet s;
  CLogCapture log;
  s.Load(text);
  ASSERT_EQ(s.set.GetCount(), 3);
  EXPECT_STREQ(s.set.GetName(0), "FIRST");
  EXPECT_STREQ(s.set.GetName(1), "   SECOND  ");
  EXPECT_STREQ(s.set.GetName(2), "012345678901234567890123456789012345678901234567890123456789012");
  EXPECT_EQ(s.set.GetEffect(0)->layerCount, 0);
  // Has to come before the failing lookup below, which logs an error of its own.
  EXPECT_EQ(log.Count("ERROR"), 0);

  EXPECT_EQ(s.set.Find("   SECOND  "), s.set.GetEffect(1));
  EXPECT_EQ(s.set.FindIndex("FIRST"), 0);
  // A lookup compares the whole name, spaces and case included. Find logs a failed search and
  // returns null; FindIndex answers -1.
  EXPECT_EQ(s.set.Find("SECOND"), nullptr);
  EXPECT_TRUE(log.Contains("\"ERROR: cann''t find effect data SECOND\" : ERROR: cann''t find effect data SECOND"));
  EXPECT_EQ(s.set.FindIndex("first"), -1);
}

TEST(EffectSet, NameFollowsTheNextCharacterDirectly) {
  // One character after the count is skipped, so a name may sit on the count's line.
  LoadedSet s;
  // The same skip applies after an effect's last number, which lets TWO follow "1 10 0". Without
  // it the names would be " ONE" and " TWO", as leading spaces are kept.
  s.Load("h\n2 ONE\n1 10 0 TWO\n1 10 0\n");
  ASSERT_EQ(s.set.GetCount(), 2);
  EXPECT_STREQ(s.set.GetName(0), "ONE");
  EXPECT_STREQ(s.set.GetName(1), "TWO");
}

// Types 2 and 5 have no body in this text, so the number after each is already the next layer's
// type. A loader that tried to read frames for them would swallow the type 1 layers that follow.
TEST(EffectSet, LayerOfAnotherTypeConsumesOnlyItsType) {
  std::string text =
      "h\n1\nE\n1 100 4\n"
      "2\n"
      "1\n0 0 7 8 9 255 1 2 3 0 0\nGFX\\E\\ p0.img\n"
      "5\n"
      "1\n0 0 1 1 1 255 1 2 3 0 0\nGFX\\E\\ p1.img\n";
  LoadedSet s;
  CLogCapture log;
  s.Load(text);
  ASSERT_EQ(s.set.GetCount(), 1);
  const CEffectData* e = s.set.GetEffect(0);
  ASSERT_EQ(e->layerCount, 4);
  EXPECT_EQ(e->layers[0], nullptr);
  ASSERT_NE(e->layers[1], nullptr);
  EXPECT_EQ(e->layers[1]->type, 1);
  EXPECT_EQ(e->layers[2], nullptr);
  ASSERT_NE(e->layers[3], nullptr);
  // 7 is the third number of the first type 1 layer, and a width of 4 belongs to p1.img alone.
  // Together they show that reading stayed in step past both skipped layers.
  EXPECT_EQ(KeyFrame(e, 1, 0).x, 7);
  EXPECT_EQ(KeyFrame(e, 3, 0).picture->width, 4);
  EXPECT_EQ(log.Count("ERROR"), 0);
}

TEST(EffectSet, PicturesMasksCarryAndKindFill) {
  SEffectFile file;
  file.effects.push_back(OneLayerEffect("CARRY", 400,
                                        {
                                            Frame("GFX\\E\\", "p0.bmp"),     // picture and mask of its own
                                            Frame("GFX\\E\\", "p1.BMP"),     // own picture, mask carried
                                            Frame("GFX\\E\\", "gone.img"),   // both carried
                                            Frame("GFX\\E\\", "hero.img", 4),  // mask only, though hero.img exists
                                        }));
  file.effects.push_back(OneLayerEffect(
      "NONE", 100, {Frame("GFX\\E\\", "gone.img"), Frame("GFX\\E\\", "p1.bmp~old.BMP"), Frame("GFX\\E\\", "abmpc.bmp")}));
  LoadedSet s;
  CLogCapture log;
  s.Load(WriteEffectsText(file));
  ASSERT_EQ(s.set.GetCount(), 2);
  const CEffectData* e = s.set.Find("CARRY");
  // A missing image reads as 0, a value no picture or mask in the pack uses, so a null fails the
  // comparison instead of crashing the test.
  auto colour = [](const CImage* image) { return image ? image->Row16(0)[0] : 0; };
  auto alpha = [](const CImage* image) { return image ? image->Row8(0)[0] : 0; };

  EXPECT_EQ(colour(KeyFrame(e, 0, 0).picture), 0x1111);
  EXPECT_EQ(alpha(KeyFrame(e, 0, 0).mask), 10);
  EXPECT_EQ(colour(KeyFrame(e, 0, 1).picture), 0x2222);
  EXPECT_EQ(alpha(KeyFrame(e, 0, 1).mask), 10);
  EXPECT_EQ(colour(KeyFrame(e, 0, 2).picture), 0x2222);
  EXPECT_EQ(alpha(KeyFrame(e, 0, 2).mask), 10);
  // Kind 4 also stops the carry: the frame before had p1's picture, but this one has none. Its
  // mask is looked up as usual, and hero's own 20 replaces the carried 10.
  EXPECT_EQ(KeyFrame(e, 0, 3).picture, nullptr);
  EXPECT_EQ(alpha(KeyFrame(e, 0, 3).mask), 20);
  // Two frames over one entry: two images over the same pack memory.
  EXPECT_NE(KeyFrame(e, 0, 0).mask, KeyFrame(e, 0, 1).mask);
  EXPECT_EQ(KeyFrame(e, 0, 0).mask->pixels, KeyFrame(e, 0, 1).mask->pixels);

  // The frames of CARRY leave nothing behind: its last mask does not reach the first frame of the
  // next effect.
  const CEffectData* none = s.set.Find("NONE");
  EXPECT_EQ(KeyFrame(none, 0, 0).picture, nullptr);
  EXPECT_EQ(KeyFrame(none, 0, 0).mask, nullptr);
  EXPECT_EQ(colour(KeyFrame(none, 0, 1).picture), 0x2222);  // "p1.img"
  // "aimg" is found, but the pack left a name without ".img" in file byte order.
  EXPECT_EQ(KeyFrame(none, 0, 2).picture, nullptr);
  EXPECT_TRUE(log.Contains("\"ERROR: Load image GFX\\E\\aimg\" : ERROR: Load image GFX\\E\\aimg"));
  // A picture or mask that is not in the pack is passed over silently, as with gone.img. Only an
  // entry that is found but cannot be loaded gives an error, and its frame stays empty rather than
  // taking the picture before it.
  EXPECT_EQ(log.Count("ERROR"), 1);
}

// The message names the converted file, bad.img, not the bad.bmp of the text. The effect itself
// stays in the set.
TEST(EffectSet, UnloadableImageIsLoggedAndLeftOut) {
  SEffectFile file;
  file.effects.push_back(OneLayerEffect("BAD", 100, {Frame("GFX\\E\\", "bad.bmp")}));
  LoadedSet s;
  CLogCapture log;
  s.Load(WriteEffectsText(file));
  ASSERT_EQ(s.set.GetCount(), 1);
  EXPECT_EQ(KeyFrame(s.set.GetEffect(0), 0, 0).picture, nullptr);
  EXPECT_TRUE(log.Contains("\"ERROR: Load image GFX\\E\\bad.img\" : ERROR: Load image GFX\\E\\bad.img"));
  EXPECT_EQ(log.Count("ERROR"), 1);
}

TEST(EffectSet, FromPackEntryUpToTheFirstNul) {
  std::string text = "h\n1\nONLY\n1 10 0\n";
  // Appended as a single character, because a string literal holding a NUL would be cut off there
  // when made into a std::string.
  text += '\0';
  text += "garbage that would be a second effect 1 10 0";
  CPackWriter w;
  w.Add("EFFECTS\\a.effects", text);
  std::unique_ptr<CPack> others = BuildPack(w, "others.pack");
  std::unique_ptr<CPack> pictures = PicturePack();
  CEffectSet set;
  CLogCapture log;
  set.Load(pictures.get(), others.get(), others->FindFile("EFFECTS\\a.effects"));
  ASSERT_EQ(set.GetCount(), 1);
  EXPECT_STREQ(set.GetName(0), "ONLY");
  EXPECT_EQ(log.Count("ERROR"), 0);

  // A missing entry leaves the set empty; every lookup then fails with its line.
  set.Load(pictures.get(), others.get(), -1);
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.Find("ONLY"), nullptr);
  EXPECT_EQ(log.Count("cann''t find effect data ONLY"), 1);
}

// An effect counts only once it has been read to its end; a broken one is dropped whole and
// reading stops there. The huge counts check that the text, not the announced number, decides how
// much is kept, and 99999999999 does not fit a 32-bit int.
TEST(EffectSet, MalformedTextKeepsCompletedEffectsAndSaysSoOnce) {
  const std::string good = "GOOD\n1 100 1\n1\n0 0 1 2 3 255 1 2 3 0 0\nGFX\\E\\ p0.img\n";
  struct Case {
    const char* what;
    std::string text;
    int kept;
  } cases[] = {
      {"not a number as count", "h\nmany\n", 0},
      {"negative count", "h\n-1\n", 0},
      {"empty text", "", 0},
      {"header only", "h", 0},
      {"count past the end", "h\n3\n" + good, 1},
      {"absurd count", "h\n2147483647\n" + good, 1},
      {"no name", "h\n1\n\n\n\n", 0},
      {"frame count 0", "h\n2\n" + good + "Z\n0 100 0\n", 1},
      {"duration 0", "h\n2\n" + good + "Z\n1 0 0\n", 1},
      {"negative duration", "h\n2\n" + good + "Z\n1 -5 0\n", 1},
      {"negative layer count", "h\n2\n" + good + "Z\n1 5 -1\n", 1},
      {"absurd layer count", "h\n2\n" + good + "Z\n1 5 2000000000\n1\n", 1},
      {"absurd frame count", "h\n2\n" + good + "Z\n2000000000 5 1\n1\n0 0 0 0 0 0 0 0 0 0 0\n", 1},
      {"number too large", "h\n2\n" + good + "Z\n1 99999999999 0\n", 1},
      {"word in the numbers", "h\n2\n" + good + "Z\n1 100 1\n1\n0 0 x 2 3 255 1 2 3 0 0\nD\\ f\n", 1},
      {"ends inside the numbers", "h\n2\n" + good + "Z\n2 100 1\n1\n0 0 1 2 3 255 1 2 3 0 0\n0 0 1", 1},
      {"ends inside the pictures", "h\n2\n" + good + "Z\n1 100 1\n1\n0 0 1 2 3 255 1 2 3 0 0\nGFX\\E\\", 1},
      {"ends before a layer type", "h\n2\n" + good + "Z\n1 100 2\n2\n", 1},
      {"sign alone", "h\n2\n" + good + "Z\n1 - 0\n", 1},
  };
  for (const Case& c : cases) {
    LoadedSet s;
    CLogCapture log;
    s.Load(c.text, "EFFECTS\\broken.effects");
    EXPECT_EQ(s.set.GetCount(), c.kept) << c.what;
    if (c.kept) {
      EXPECT_NE(s.set.Find("GOOD"), nullptr) << c.what;
    }
    // Counts the lines that carry the file's name: one error must not set off further ones, and
    // even an empty text has to be reported.
    EXPECT_EQ(log.Count("EFFECTS\\broken.effects"), 1) << c.what;
  }
}

// A count of 0 is valid, unlike the -1 and the missing count of the malformed cases, so it must
// stay silent.
TEST(EffectSet, ZeroEffectsIsAnEmptySetWithoutError) {
  LoadedSet s;
  CLogCapture log;
  s.Load("h\n0\n");
  EXPECT_EQ(s.set.GetCount(), 0);
  EXPECT_EQ(log.Count("ERROR"), 0);
}

TEST(EffectWriter, ValidateNamesWhatCannotBeWritten) {
  struct Case {
    const char* what;
    SEffectFile file;
  };
  // Starts from a valid file and lets the case break one thing. The unchanged file is checked
  // first, so a refusal below is due to that change.
  auto with = [](auto change) {
    SEffectFile f;
    f.effects.push_back(OneLayerEffect("E", 100, {Frame("D\\", "f.img")}));
    change(f);
    return f;
  };
  EXPECT_TRUE(ValidateEffectFile(with([](SEffectFile&) {})));
  // Several of these would not survive a round trip: a name of 64 characters is one more than the
  // loader keeps, a space in the folder would end it early, and a second header line would stand
  // where the count is read.
  Case cases[] = {
      {"empty name", with([](SEffectFile& f) { f.effects[0].name = ""; })},
      {"long name", with([](SEffectFile& f) { f.effects[0].name = std::string(64, 'N'); })},
      {"two-line name", with([](SEffectFile& f) { f.effects[0].name = "A\nB"; })},
      {"frame mismatch", with([](SEffectFile& f) { f.effects[0].frameCount = 2; })},
      {"zero duration", with([](SEffectFile& f) { f.effects[0].duration = 0; })},
      {"spaced folder", with([](SEffectFile& f) { f.effects[0].layers[0].frames[0].folder = "A B\\"; })},
      {"empty file", with([](SEffectFile& f) { f.effects[0].layers[0].frames[0].file = ""; })},
      {"header lines", with([](SEffectFile& f) { f.header = "a\nb"; })},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ValidateEffectFile(c.file, &why)) << c.what;
    // A refusal must also give its reason through the optional second argument.
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
