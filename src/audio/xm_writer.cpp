/*
 * Turns a module description into the bytes of an XM (Extended Module) file. WriteXm first runs
 * Validate over the whole description, and the writing functions rely on it: they narrow values
 * and fill fixed-size fields without checking again. The header goes out first, then each pattern
 * with its packed cells, then each instrument with its sample headers and data. All of it is
 * appended to a CBytes buffer, least significant byte first, so the order of the calls is the file
 * layout.
 */
#include "audio/xm_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files.h"

namespace {

// The size field 4, eight 16-bit fields 16 and the order table 256. It must change with the fields
// WriteXm writes.
constexpr uint32_t kHeaderSize = 276;             // from the size field to the patterns
constexpr uint32_t kPatternHeaderSize = 9;
// The 29 bytes of the bare header plus 234 more, of which keyMap has to supply 96.
constexpr uint32_t kInstrumentHeaderSize = 263;   // with one sample
constexpr uint32_t kBareInstrumentHeaderSize = 29;  // without samples
constexpr uint32_t kSampleHeaderSize = 40;

class CBytes {
public:
  // Keeps only the low byte; U16 and U32 depend on that when they pass unmasked values.
  void U8(uint32_t v) { out_.push_back(char(uint8_t(v))); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Zeros(size_t n) { out_.append(n, '\0'); }
  // A fixed-size text field, cut or padded with zeros.
  void Text(const std::string& text, size_t size) {
    // Text that fills the field gets no terminating zero.
    size_t n = std::min(text.size(), size);
    out_.append(text, 0, n);
    Zeros(size - n);
  }
  void Raw(const std::string& bytes) { out_ += bytes; }
  std::string& Str() { return out_; }

private:
  std::string out_;
};

// Returns false so that a check can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

// An envelope without points is valid whatever its other fields hold, because EnvelopeFlags then
// marks it as off. Otherwise it needs 1 to 12 points, the number of slots WriteEnvelopePoints
// fills, starting at tick 0 with strictly rising ticks.
bool ValidEnvelope(const SXmEnvelope& e) {
  const int n = int(e.points.size());
  if (n == 0) return true;
  if (n > 12 || e.points[0].tick != 0) return false;
  for (int i = 0; i < n; ++i) {
    if (e.points[size_t(i)].value > 64) return false;
    if (i > 0 && e.points[size_t(i)].tick <= e.points[size_t(i - 1)].tick) return false;
  }
  if (e.sustain < -1 || e.sustain >= n) return false;
  // Loop ends come as a pair: both negative for no loop, or both set. A start of 1 with an end of
  // -1 is refused.
  if ((e.loopStart < 0) != (e.loopEnd < 0)) return false;
  return e.loopStart < 0 || (e.loopStart <= e.loopEnd && e.loopEnd < n);
}

uint8_t EnvelopeFlags(const SXmEnvelope& e) {
  if (e.points.empty()) return 0;
  // Bit 0 switches the envelope on, bit 1 the sustain point, bit 2 the loop. Sustain at point 2
  // without a loop gives 0x03.
  return uint8_t(0x01 | (e.sustain >= 0 ? 0x02 : 0) | (e.loopStart >= 0 ? 0x04 : 0));
}

void WriteEnvelopePoints(CBytes& out, const SXmEnvelope& e) {
  for (size_t i = 0; i < 12; ++i) {
    out.U16(i < e.points.size() ? e.points[i].tick : 0);
    out.U16(i < e.points.size() ? e.points[i].value : 0);
  }
}

// An absent point is written as 0, the same as the first point; only the flags tell the two apart.
uint8_t PointIndex(int index) { return uint8_t(index < 0 ? 0 : index); }

// A template because an instrument carries its first sample's fields itself, under the same names
// as SXmSample.
template <typename TSample>
bool ValidSample(const TSample& s, std::string* error) {
  if (s.volume > 64) return Fail(error, "sample volume above 64");
  // Keeps the length in bytes, twice this for 16-bit samples, within 32 bits.
  if (s.pcm.size() > 0x3FFFFFFFu) return Fail(error, "sample too long");
  // The sum is taken in 64 bits: in 32 bits a start of 0xFFFFFFFF plus a length of 2 would wrap to
  // 1 and pass.
  if (s.loop != EXmLoop::None && (s.loopLength == 0 || uint64_t(s.loopStart) + s.loopLength > s.pcm.size()))
    return Fail(error, "loop outside the sample");
  return true;
}

// Stops at the first problem, so error names just that one.
bool Validate(const SXmModule& m, std::string* error) {
  if (m.channels < 1 || m.channels > 32) return Fail(error, "channels out of 1..32");
  if (m.tempo < 1 || m.tempo > 31) return Fail(error, "tempo out of 1..31");
  if (m.bpm < 32 || m.bpm > 255) return Fail(error, "BPM out of 32..255");
  if (m.orders.empty() || m.orders.size() > 256) return Fail(error, "order list of 1..256 entries");
  if (m.patterns.empty() || m.patterns.size() > 256) return Fail(error, "1..256 patterns");
  if (m.instruments.size() > 128) return Fail(error, "more than 128 instruments");
  if (m.restart < 0 || size_t(m.restart) >= m.orders.size())
    return Fail(error, "restart outside the order list");
  for (uint8_t order : m.orders)
    if (order >= m.patterns.size()) return Fail(error, "order names a missing pattern");
  for (const SXmPattern& p : m.patterns) {
    if (p.rows < 1 || p.rows > 256) return Fail(error, "pattern rows out of 1..256");
    if (p.cells.size() != size_t(p.rows) * size_t(m.channels))
      return Fail(error, "pattern cells do not match rows x channels");
    for (const SXmCell& c : p.cells) {
      if (c.note > XM_NOTE_OFF) return Fail(error, "note out of 0..97");
      // Instrument numbers count from 1 and 0 means none, so a value equal to the list's size is
      // still valid.
      if (c.instrument > m.instruments.size()) return Fail(error, "cell names a missing instrument");
    }
  }
  for (const SXmInstrument& in : m.instruments) {
    if (!ValidSample(in, error)) return false;
    if (in.moreSamples.size() > 15) return Fail(error, "more than 16 samples in an instrument");
    if (!in.moreSamples.empty() && in.pcm.empty()) return Fail(error, "more samples without the first");
    for (const SXmSample& more : in.moreSamples)
      if (!ValidSample(more, error)) return false;
    // Key 0 means the instrument's own sample and k means moreSamples[k - 1], hence the comparison
    // with > here.
    for (uint8_t k : in.keyMap)
      if (k > in.moreSamples.size()) return Fail(error, "key map names a missing sample");
    if (!ValidEnvelope(in.volumeEnvelope) || !ValidEnvelope(in.panningEnvelope))
      return Fail(error, "envelope with bad points, sustain or loop");
    if (in.fadeout > 0xFFF) return Fail(error, "fadeout above 0xFFF");
    if (in.vibratoType > 3) return Fail(error, "vibrato type out of 0..3");
  }
  return true;
}

// Packed cell: a flag byte says which of the five fields follow; a cell with
// all five is stored plainly.
void WriteCell(CBytes& out, const SXmCell& c) {
  uint8_t mask = 0;
  if (c.note) mask |= 0x01;
  if (c.instrument) mask |= 0x02;
  if (c.volume) mask |= 0x04;
  if (c.effect) mask |= 0x08;
  if (c.param) mask |= 0x10;
  // A plain cell starts with its note, at most 97, so its top bit is clear; a packed one starts
  // with 0x80 set. A lone note 49 becomes 0x81, 49 and an empty cell the single byte 0x80.
  if (mask == 0x1F) {
    out.U8(c.note);
    out.U8(c.instrument);
    out.U8(c.volume);
    out.U8(c.effect);
    out.U8(c.param);
    return;
  }
  out.U8(0x80 | mask);
  if (mask & 0x01) out.U8(c.note);
  if (mask & 0x02) out.U8(c.instrument);
  if (mask & 0x04) out.U8(c.volume);
  if (mask & 0x08) out.U8(c.effect);
  if (mask & 0x10) out.U8(c.param);
}

template <typename TSample>
void WriteSampleHeader(CBytes& out, const TSample& s) {
  // Lengths and loop points are stored in bytes. A 16-bit sample of 100 values looping 20 values
  // from value 10 writes 200, 20 and 40.
  const uint32_t unit = s.sixteenBit ? 2 : 1;
  out.U32(uint32_t(s.pcm.size()) * unit);
  out.U32(s.loop == EXmLoop::None ? 0 : s.loopStart * unit);
  out.U32(s.loop == EXmLoop::None ? 0 : s.loopLength * unit);
  out.U8(s.volume);
  out.U8(uint8_t(s.finetune));
  out.U8(uint8_t(s.loop) | (s.sixteenBit ? 0x10 : 0x00));
  out.U8(s.panning);
  out.U8(uint8_t(s.relativeNote));
  out.U8(0);
  out.Text(s.name, 22);
}

// Sample data is stored as differences from the previous value.
template <typename TSample>
void WriteSampleData(CBytes& out, const TSample& s) {
  // The differences wrap around: from -32768 to 32767 is stored as -1, and a reader adding with
  // the same wrap gets 32767 back.
  if (s.sixteenBit) {
    int16_t previous = 0;
    for (int16_t v : s.pcm) {
      out.U16(uint16_t(int16_t(v - previous)));
      previous = v;
    }
  } else {
    int8_t previous = 0;
    for (int16_t v : s.pcm) {
      // Takes the low byte, so 8-bit samples are expected to hold values from -128 to 127; 300
      // would come out as 44.
      int8_t b = int8_t(uint8_t(v & 0xFF));
      out.U8(uint8_t(int8_t(b - previous)));
      previous = b;
    }
  }
}

void WriteInstrument(CBytes& out, const SXmInstrument& in) {
  const bool hasSample = !in.pcm.empty();
  out.U32(hasSample ? kInstrumentHeaderSize : kBareInstrumentHeaderSize);
  out.Text(in.name, 22);
  out.U8(0);  // type
  out.U16(hasSample ? uint32_t(1 + in.moreSamples.size()) : 0);
  // A bare instrument ends here, after exactly the 29 bytes its size field states.
  if (!hasSample) return;
  out.U32(kSampleHeaderSize);
  for (uint8_t k : in.keyMap) out.U8(k);
  const SXmEnvelope& vol = in.volumeEnvelope;
  const SXmEnvelope& pan = in.panningEnvelope;
  WriteEnvelopePoints(out, vol);
  WriteEnvelopePoints(out, pan);
  out.U8(uint32_t(vol.points.size()));
  out.U8(uint32_t(pan.points.size()));
  // All three indices of the volume envelope come before those of the panning envelope.
  for (const SXmEnvelope* e : {&vol, &pan}) {
    out.U8(PointIndex(e->sustain));
    out.U8(PointIndex(e->loopStart));
    out.U8(PointIndex(e->loopEnd));
  }
  out.U8(EnvelopeFlags(vol));
  out.U8(EnvelopeFlags(pan));
  out.U8(in.vibratoType);
  out.U8(in.vibratoSweep);
  out.U8(in.vibratoDepth);
  out.U8(in.vibratoRate);
  out.U16(in.fadeout);
  out.Zeros(22);  // reserved
  // Every sample's header, then every sample's data.
  WriteSampleHeader(out, in);
  for (const SXmSample& more : in.moreSamples) WriteSampleHeader(out, more);
  WriteSampleData(out, in);
  for (const SXmSample& more : in.moreSamples) WriteSampleData(out, more);
}

template <typename TSample>
void TuneForRate(TSample& s, int rate) {
  // A rate of zero or less has no logarithm to use, so the sample keeps its tuning.
  if (rate <= 0) return;
  // Semitones from 8363 Hz to rate, split into whole notes and a finetune.
  // Players hear the finetune in sixteenths of a semitone (every eighth of
  // its 1/128 steps, rounding down), so it is rounded to the nearest sixteenth.
  double semitones = 12.0 * std::log2(double(rate) / 8363.0);
  // For 44100 Hz semitones is about 28.78: whole is 29, the remaining -0.22 rounds to -3
  // sixteenths, and the finetune is -24.
  int whole = int(std::lround(semitones));
  int fine = int(std::lround((semitones - whole) * 16.0)) * 8;
  if (fine > 120) fine = 120;
  if (fine < -128) fine = -128;
  s.relativeNote = int8_t(std::clamp(whole, -96, 95));
  s.finetune = int8_t(fine);
}

}  // namespace

void XmTuneForRate(SXmInstrument& instrument, int rate) { TuneForRate(instrument, rate); }
void XmTuneForRate(SXmSample& sample, int rate) { TuneForRate(sample, rate); }

std::string WriteXm(const SXmModule& m, std::string* error) {
  if (!Validate(m, error)) return std::string();
  CBytes out;
  out.Text("Extended Module: ", 17);
  out.Text(m.name, 20);
  out.U8(0x1A);
  out.Text("Zandrel xm_writer", 20);
  out.U16(0x0104);
  out.U32(kHeaderSize);
  out.U16(uint32_t(m.orders.size()));
  out.U16(uint32_t(m.restart));
  out.U16(uint32_t(m.channels));
  out.U16(uint32_t(m.patterns.size()));
  out.U16(uint32_t(m.instruments.size()));
  out.U16(m.linearFrequencies ? 1 : 0);
  out.U16(uint32_t(m.tempo));
  out.U16(uint32_t(m.bpm));
  // The order table always takes 256 bytes; the entries beyond the stated count are 0.
  for (size_t i = 0; i < 256; ++i) out.U8(i < m.orders.size() ? m.orders[i] : 0);

  for (const SXmPattern& p : m.patterns) {
    // Packed into a buffer of its own because the size precedes the cells. At most 256 rows of 32
    // cells of 5 bytes make 40960, which fits the 16-bit size field.
    CBytes data;
    for (const SXmCell& c : p.cells) WriteCell(data, c);
    out.U32(kPatternHeaderSize);
    out.U8(0);
    out.U16(uint32_t(p.rows));
    out.U16(uint32_t(data.Str().size()));
    out.Raw(data.Str());
  }
  for (const SXmInstrument& in : m.instruments) WriteInstrument(out, in);
  // Str returns a reference, so without the move the whole file would be copied.
  return std::move(out.Str());
}

bool WriteXmFile(const std::string& path, const SXmModule& module, std::string* error) {
  std::string bytes = WriteXm(module, error);
  // A valid module always yields at least a header, so empty means Validate refused it and has
  // already set error.
  if (bytes.empty()) return false;
  if (!WriteFileAtomic(path, bytes.data(), bytes.size())) return Fail(error, "write failed");
  return true;
}
