/*
 * Builds a set of effects from a text description and loads the pictures and masks it refers to
 * from a pack. Load fetches the text from its pack, and LoadText cleans it and walks through it
 * with CEffectTextReader, handing object layers to ReadObjectLayer. An effect joins the set only
 * when it has been read completely; the first malformed one ends the reading, and those before it
 * stay usable. FindIndex and Find then look effects up by name.
 */
#include "effects/effect_set.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "core/log.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "resources/pack.h"

namespace {

// Written out because std::isspace depends on the locale and is undefined for negative char
// values, which non-ASCII text can produce.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads tokens and lines from the effect text; every read stays inside the
// buffer and reports failure instead of guessing.
class CEffectTextReader {
public:
  // The reader keeps pointers and copies nothing, so the text has to outlive it.
  CEffectTextReader(const char* text, size_t size) : p_(text), end_(text + size) {}

  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

  void SkipLine() {
    while (p_ < end_ && *p_ != '\n') ++p_;
    if (p_ < end_) ++p_;
  }

  // LoadText uses this to step over the character right behind the last token, normally its line
  // end, before it reads a name line.
  bool SkipChar() {
    if (p_ >= end_) return false;
    ++p_;
    return true;
  }

  // On failure the value is left alone and only leading blanks have been consumed, because the
  // digits are scanned with q and p_ moves at the very end.
  bool ReadInt(int32_t& value) {
    SkipSpace();
    const char* q = p_;
    bool negative = false;
    if (q < end_ && (*q == '+' || *q == '-')) negative = *q++ == '-';
    if (q >= end_ || *q < '0' || *q > '9') return false;
    int64_t v = 0;
    while (q < end_ && *q >= '0' && *q <= '9') {
      v = v * 10 + (*q++ - '0');
      // Checked at each digit, so v cannot overflow 64 bits however long the number is. 2147483648
      // itself gets past this test because it is valid with a minus sign; without one the range
      // check below rejects it.
      if (v > (int64_t{1} << 31)) return false;  // does not fit 32 bits
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    p_ = q;
    return true;
  }

  // A whitespace-free word; characters past size - 1 are dropped.
  bool ReadWord(char* out, size_t size) {
    SkipSpace();
    if (p_ >= end_) return false;
    size_t n = 0;
    while (p_ < end_ && !IsSpace(*p_)) {
      // A word that is too long is still consumed to its end, so the next read starts at the next
      // token and not in the middle of this one.
      if (n + 1 < size) out[n++] = *p_;
      ++p_;
    }
    out[n] = '\0';
    return true;
  }

  // The next line that is not empty, cut to size - 1 characters (the rest of
  // the line is dropped).
  bool ReadNameLine(char* out, size_t size) {
    while (p_ < end_) {
      const char* lineEnd = static_cast<const char*>(std::memchr(p_, '\n', Remaining()));
      if (!lineEnd) lineEnd = end_;
      size_t length = static_cast<size_t>(lineEnd - p_);
      const char* line = p_;
      // The position moves past the line before the line is examined, so an empty line is skipped
      // and the loop still advances. Blanks within the line are kept as part of the name.
      p_ = lineEnd < end_ ? lineEnd + 1 : end_;
      if (length == 0) continue;
      if (length > size - 1) length = size - 1;
      std::memcpy(out, line, length);
      out[length] = '\0';
      return true;
    }
    return false;
  }

private:
  void SkipSpace() {
    while (p_ < end_ && IsSpace(*p_)) ++p_;
  }

  const char* p_;
  const char* end_;
};

// The fewest characters n whitespace-separated tokens can take.
int64_t MinChars(int64_t tokens) { return tokens > 0 ? 2 * tokens - 1 : 0; }

// The caller gets a new image of its own for each call, even for the same index. Key frames must
// not share one, because CEIObjectData deletes the images of each frame separately. A failed load
// is logged and leaves the frame without that image.
CImage* LoadPackImage(CPack* pack, int index, const char* name) {
  auto image = std::make_unique<CImage>();
  if (image->LoadFromPack(pack, index)) return image.release();  // the key frame owns it
  LogMessageFormat("ERROR: Load image %s", name);
  return nullptr;
}

// Reads one object layer (F number groups, then F picture references).
// Picture and mask entries already reported for differing sizes.
using SizeReports = std::set<std::pair<int, int>>;

CEIObjectData* ReadObjectLayer(CEffectTextReader& in, CPack* picturePack, int32_t frameCount,
                               int32_t duration, SizeReports& reported) {
  // A frame takes 13 tokens, 11 numbers and 2 words, so one frame needs at least 25 characters.
  // Testing this before the allocation keeps a damaged frame count from requesting a huge array.
  if (MinChars(int64_t{13} * frameCount) > static_cast<int64_t>(in.Remaining())) return nullptr;
  // Held by a unique_ptr until the end, so an early return also frees the images loaded so far.
  auto layer = std::make_unique<CEIObjectData>(frameCount, duration);
  for (int32_t i = 0; i < frameCount; ++i) {
    int32_t v[11];
    for (int32_t& value : v)
      if (!in.ReadInt(value)) return nullptr;
    SEffectKeyFrame& f = layer->frames[i];
    // v[0] is read and ignored.
    f.kind = static_cast<uint8_t>(v[1]);
    f.x = v[2];
    f.y = v[3];
    f.layer = v[4];
    // The casts keep only the low eight bits: 255 stays 255, but 256 becomes 0.
    f.opacity = static_cast<uint8_t>(v[5]);
    f.red = static_cast<uint8_t>(v[6]);
    f.green = static_cast<uint8_t>(v[7]);
    f.blue = static_cast<uint8_t>(v[8]);
    f.mirrored = v[9] != 0;
    f.flag = v[10] != 0;
  }
  // The last indices found carry over to frames whose file is not in the pack, separately for
  // picture and mask. Until a first one is found they are -1 and the frame gets no image.
  int previousPicture = -1;
  int previousMask = -1;
  for (int32_t i = 0; i < frameCount; ++i) {
    char folder[EFFECT_WORD_SIZE];
    char word[EFFECT_WORD_SIZE];
    char file[EFFECT_WORD_SIZE];
    if (!in.ReadWord(folder, sizeof folder) || !in.ReadWord(word, sizeof word)) return nullptr;
    EffectPictureFile(word, file);
    char pictureName[2 * EFFECT_WORD_SIZE + 4];
    char maskName[2 * EFFECT_WORD_SIZE + 4];
    std::snprintf(pictureName, sizeof pictureName, "%s%s", folder, file);
    // Folder and file are joined without a separator. With folder "fx/" and word "a.bmp" the names
    // are "fx/a.img" and "fx/m_a.img". The buffers hold two words of full length plus "m_" and the
    // terminator.
    std::snprintf(maskName, sizeof maskName, "%sm_%s", folder, file);

    int pictureIndex = picturePack ? picturePack->FindFile(pictureName) : -1;
    int maskIndex = picturePack ? picturePack->FindFile(maskName) : -1;
    if (pictureIndex < 0) pictureIndex = previousPicture;
    if (maskIndex < 0) maskIndex = previousMask;

    SEffectKeyFrame& f = layer->frames[i];
    // A fill frame gets no picture but may still have a mask, and its picture index is passed on
    // to the frames after it.
    if (f.kind != EFFECT_KIND_FILL && pictureIndex >= 0)
      f.picture = LoadPackImage(picturePack, pictureIndex, pictureName);
    if (maskIndex >= 0) f.mask = LoadPackImage(picturePack, maskIndex, maskName);
    // The blit draws only what both cover; say so once per pair.
    if (f.picture && f.mask && (f.picture->width != f.mask->width || f.picture->height != f.mask->height) &&
        reported.insert({pictureIndex, maskIndex}).second)
      LogMessageFormat("WARNING: mask %s is %dx%d, its picture %s %dx%d", picturePack->GetFileName(maskIndex),
                       f.mask->width, f.mask->height, picturePack->GetFileName(pictureIndex), f.picture->width,
                       f.picture->height);
    previousPicture = pictureIndex;
    previousMask = maskIndex;
  }
  return layer.release();
}

}  // namespace

// Cuts the name at the first "bmp", or else the first "BMP", and puts "img" there, dropping what
// followed: "hero.bmp" becomes "hero.img". Other names are copied as they are. The output buffer
// must hold EFFECT_WORD_SIZE characters.
void EffectPictureFile(const char* file, char* out) {
  const char* at = std::strstr(file, "bmp");
  if (!at) at = std::strstr(file, "BMP");
  size_t keep = at ? static_cast<size_t>(at - file) : std::strlen(file);
  if (keep > EFFECT_WORD_SIZE - 1) keep = EFFECT_WORD_SIZE - 1;
  std::memcpy(out, file, keep);
  out[keep] = '\0';
  // The four bytes include the terminator, hence the room test.
  if (at && keep + 3 < EFFECT_WORD_SIZE) std::memcpy(out + keep, "img", 4);
}

// ---------------------------------------------------------------- layer data

CEIObjectData::CEIObjectData(int32_t f, int32_t d)
    : CEffectItemData(EFFECT_LAYER_OBJECT),
      frames(std::make_unique<SEffectKeyFrame[]>(f > 0 ? f : 1)),
      frameCount(f > 0 ? f : 1),
      duration(d > 0 ? d : 1) {
  // Starts and lengths round down: 100 ms over 3 frames gives starts 0, 33, 66 and length 33. With
  // fewer milliseconds than frames the length is 0, and ApplyFrame then shows the frame without
  // blending instead of dividing by it.
  for (int32_t i = 0; i < frameCount; ++i) {
    frames[i].start = static_cast<int32_t>(int64_t{duration} * i / frameCount);
    frames[i].length = duration / frameCount;
  }
}

CEIObjectData::~CEIObjectData() {
  for (int32_t i = 0; i < frameCount; ++i) {
    delete frames[i].picture;
    delete frames[i].mask;
  }
}

CEffectData::~CEffectData() {
  for (int32_t i = 0; i < layerCount; ++i) delete layers[i];
  delete[] layers;
}

// Existing layers are destroyed first. The new slots start out null, so an effect abandoned
// halfway through loading can still be destroyed.
void CEffectData::SetLayerCount(int32_t n) {
  for (int32_t i = 0; i < layerCount; ++i) delete layers[i];
  delete[] layers;
  layerCount = n > 0 ? n : 0;
  layers = layerCount ? new CEffectItemData*[layerCount]() : nullptr;
}

// ---------------------------------------------------------------- set

CEffectSet::~CEffectSet() { Clear(); }

void CEffectSet::Clear() {
  effects.clear();
  names.clear();
  count = 0;
}

// Clears before looking for the text, so a missing text leaves an empty set and not the previous
// one.
void CEffectSet::Load(CPack* picturePack, CPack* textPack, int textIndex) {
  Clear();
  const uint8_t* data = textPack ? textPack->GetFileData(textIndex) : nullptr;
  if (!data) return;
  LoadText(picturePack, reinterpret_cast<const char*>(data), textPack->GetFileSize(textIndex),
           textPack->GetFileName(textIndex));
}

void CEffectSet::LoadText(CPack* picturePack, const char* raw, size_t size, const char* name) {
  Clear();
  if (!raw) return;
  // Text up to the first NUL, without any carriage return.
  const void* nul = std::memchr(raw, '\0', size);
  if (nul) size = static_cast<size_t>(static_cast<const char*>(nul) - raw);
  std::string text;
  text.reserve(size);
  for (size_t i = 0; i < size; ++i)
    if (raw[i] != '\r') text += raw[i];

  CEffectTextReader in(text.data(), text.size());
  // The first line is skipped unread; the number of effects follows it.
  in.SkipLine();
  int32_t n = 0;
  bool ok = in.ReadInt(n) && n >= 0;
  if (ok) {
    // Never trust the count for the allocation: each effect takes text.
    size_t room = in.Remaining() / 8 + 1;
    // This is only a reservation, so a low estimate does no harm. A count of 1000000 with 800
    // characters left reserves 101 entries.
    size_t expected = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
    effects.reserve(expected);
    names.reserve(expected);
  }
  // Shared by all effects of this load, so a mismatched pair used by several of them is reported
  // once.
  SizeReports reported;
  for (int32_t e = 0; ok && e < n; ++e) {
    SName effectName;
    int32_t frameCount = 0, duration = 0, layerCount = 0;
    // The && chain also fixes the order of the reads. Zero layers are allowed, but frame count and
    // duration must be at least 1, and the remaining text must have room for one type number per
    // layer.
    ok = in.SkipChar() && in.ReadNameLine(effectName.chars, sizeof effectName.chars) && in.ReadInt(frameCount) &&
         in.ReadInt(duration) && in.ReadInt(layerCount) && frameCount >= 1 && duration >= 1 && layerCount >= 0 &&
         MinChars(layerCount) <= static_cast<int64_t>(in.Remaining());
    if (!ok) break;
    auto effect = std::make_unique<CEffectData>();
    effect->frameCount = frameCount;
    effect->duration = duration;
    effect->SetLayerCount(layerCount);
    for (int32_t l = 0; ok && l < layerCount; ++l) {
      int32_t type = 0;
      ok = in.ReadInt(type);
      // For another layer type only the type number is consumed and the slot stays null, which
      // CEffect::Init passes over.
      if (ok && type == EFFECT_LAYER_OBJECT) {
        effect->layers[l] = ReadObjectLayer(in, picturePack, frameCount, duration, reported);
        ok = effect->layers[l] != nullptr;
      }
    }
    if (!ok) break;
    // Effects, names and count grow together, so one index serves both lists.
    effects.push_back(std::move(effect));
    names.push_back(effectName);
    count = static_cast<int32_t>(effects.size());
  }
  if (!ok) LogMessageFormat("ERROR: malformed effect file %s", name ? name : "");
}

// The comparison is exact and case-sensitive, and the first of several equal names wins. A name
// that was cut on loading is found only in its cut form. A miss is logged as an error, so this is
// no silent test for existence.
int CEffectSet::FindIndex(const char* name) const {
  if (!name) name = "";
  for (int32_t i = 0; i < count; ++i)
    if (std::strcmp(names[i].chars, name) == 0) return i;
  LogMessageFormat("ERROR: cann''t find effect data %s", name);
  return -1;
}

// The set keeps ownership. Clear, and with it any new load, destroys the data, so a CEffect still
// playing it must be released first, as it and its layer objects hold plain pointers.
CEffectData* CEffectSet::Find(const char* name) const {
  int i = FindIndex(name);
  return i < 0 ? nullptr : effects[i].get();
}
