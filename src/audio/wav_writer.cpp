/*
 * Builds a WAV file in memory as a 44-byte header followed by the samples in little-endian order,
 * and optionally writes it to disk.
 */
#include "audio/wav_writer.h"

#include "platform/files.h"

namespace {

void Put16(std::string& out, uint32_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::string WriteWav(const std::vector<int16_t>& samples, int channels, int rate, int bits) {
  // The length limit keeps 16-bit data within 0x3FFFFFF0 bytes, so the 32-bit sizes below cannot
  // overflow.
  if (channels < 1 || channels > 8 || rate <= 0 || (bits != 8 && bits != 16) ||
      samples.size() % size_t(channels) != 0 || samples.size() > 0x3FFFFFF0u / 2)
    return std::string();
  const uint32_t bytesPerValue = uint32_t(bits / 8);
  const uint32_t dataSize = uint32_t(samples.size()) * bytesPerValue;
  const uint32_t pad = dataSize & 1;  // chunks are word-aligned
  std::string out;
  out.reserve(44 + dataSize + pad);
  out += "RIFF";
  // Counts everything after this field. Three mono 8-bit values give 36 + 3 + 1 = 40, while the
  // data chunk's own size stays 3, without the pad.
  Put32(out, 36 + dataSize + pad);
  out += "WAVE";
  out += "fmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, uint32_t(channels));
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate) * uint32_t(channels) * bytesPerValue);
  Put16(out, uint32_t(channels) * bytesPerValue);
  Put16(out, uint32_t(bits));
  out += "data";
  Put32(out, dataSize);
  for (int16_t v : samples) {
    // Flipping the top bit turns signed into unsigned: -32768 becomes 0, 0 becomes 0x80 and 32767
    // becomes 0xFF.
    if (bits == 8)
      out.push_back(char(uint8_t((uint16_t(v) >> 8) ^ 0x80)));
    else
      Put16(out, uint16_t(v));
  }
  if (pad) out.push_back('\0');
  return out;
}

bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int channels,
                  int rate, int bits) {
  std::string bytes = WriteWav(samples, channels, rate, bits);
  return !bytes.empty() && WriteFileAtomic(path, bytes.data(), bytes.size());
}
