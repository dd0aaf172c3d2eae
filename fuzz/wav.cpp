// The mixer's loading path for outside bytes: WAV samples (SDL's loader and
// converter) and modules (libopenmpt). The first byte picks the way in:
//   0: the rest is a WAV file      1: the rest is a module
//   2: a valid WAV, then the rest as (offset, value) pairs written over it
//   3: the same over a valid XM module
// The last two reach deep into both parsers without a seed corpus. What
// loads is played for a moment so the converted data is read end to end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_writer.h"
#include "audio/xm_writer.h"

namespace {

std::string BaseWav() {
  std::vector<int16_t> pcm;
  for (int i = 0; i < 64; ++i) pcm.push_back(int16_t(i * 300 - 9000));
  return WriteWav(pcm, 2, 22050, 16);
}

std::string BaseXm() {
  SXmModule m;
  m.channels = 2;
  m.tempo = 2;
  m.bpm = 200;
  m.orders = {0, 0};
  SXmPattern p(4, 2);
  p.At(0, 0, 2) = SXmCell{XM_NOTE_C4, 1, 0x40, 0, 0};
  p.At(2, 1, 2) = SXmCell{XM_NOTE_C4 + 5, 1, 0, 0xA, 0x0F};
  m.patterns.push_back(p);
  SXmInstrument in;
  for (int i = 0; i < 32; ++i) in.pcm.push_back(int16_t(i < 16 ? 8000 : -8000));
  in.loop = EXmLoop::Forward;
  in.loopLength = 32;
  m.instruments.push_back(in);
  return WriteXm(m);
}

std::string Patched(std::string base, const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 1 < size; i += 2) {
    size_t offset = data[i] % base.size();
    base[offset] = char(data[i + 1]);
  }
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static CMixer mixer;
  static std::vector<int16_t> buffer(4096 * 2);
  static const std::string baseWav = BaseWav();
  static const std::string baseXm = BaseXm();
  mixer.StartOutput();
  const int mode = data[0] & 3;
  const bool module = (mode & 1) != 0;
  std::string bytes;
  if (mode == 2)
    bytes = Patched(baseWav, data + 1, size - 1);
  else if (mode == 3)
    bytes = Patched(baseXm, data + 1, size - 1);
  else
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  uint32_t h = module ? mixer.LoadModule(bytes.data(), bytes.size(), false)
                      : mixer.LoadSample(bytes.data(), bytes.size(), 2, true);
  if (h != 0) {
    if (module)
      mixer.PlayModule(h);
    else
      mixer.PlaySample(h);
    for (int i = 0; i < 4 && mixer.IsPlaying(h); ++i) mixer.Render(buffer.data(), 4096);
    mixer.Free(h);
  }
  return 0;
}
