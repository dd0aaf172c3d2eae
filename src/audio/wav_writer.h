// Writes PCM WAV files (RIFF, "fmt " and "data" chunks): the sounds of the open
// data set and of the tests. The mixer reads them back through SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// samples holds frames * channels interleaved values. With bits 8 each value's
// high byte is stored as unsigned 8-bit; with 16 values are stored as they are.
// Empty when channels is not 1..8, bits not 8 or 16, rate not positive or
// samples not whole frames.
std::string WriteWav(const std::vector<int16_t>& samples, int channels, int rate, int bits = 16);
// Writes the file atomically; false on bad parameters or a failed write.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int channels,
                  int rate, int bits = 16);
