// PNG pictures for screenshots and captured frames (8-bit RGB, no alpha).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rows of width x 3 bytes (red, green, blue), top row first.
struct SRgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Reads any PNG into 8-bit RGB; false (and a log line) when the file is
// missing or not a PNG.
bool ReadPng(const std::string& path, SRgbPicture& picture);

// Writes the picture whole or not at all (temporary file renamed over the
// old one); false (and a log line) on failure.
bool WritePng(const std::string& path, const SRgbPicture& picture);

// The picture a 640x480-style XRGB8888 frame shows (bytes blue, green, red, x).
SRgbPicture PictureFromXrgb8888(const uint8_t* pixels, int pitch, int width, int height);
// The picture a display shows for an RGB565 frame: converted by the
// display's XRGB8888 rule first, so a capture matches the screen.
SRgbPicture PictureFromRgb565(const uint16_t* pixels, int pitch, int width, int height);
