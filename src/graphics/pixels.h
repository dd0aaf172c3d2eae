// Pixel conversion between the back buffer's RGB565 and the formats a display
// surface can have, and the block-wise conversion of a frame's dirty blocks.
// Plain C++: the SDL display, the headless platform and the tools share it.
#pragma once

#include <cstdint>

class CImage;

// Codes shared with the image formats where they overlap (1 is RGB565).
enum : uint32_t {
  DISPLAY_FORMAT_NONE = 0,
  DISPLAY_FORMAT_RGB565 = 1,
  DISPLAY_FORMAT_XRGB8888 = 2,
  DISPLAY_FORMAT_RGB888 = 3,
  DISPLAY_FORMAT_RGB555 = 5,
  DISPLAY_FORMAT_XBGR8888 = 6,
};

// Bytes per pixel of a display format; 0 for none or an unknown code.
int DisplayBytesPerPixel(uint32_t format);

// The format code of a surface with these bits per pixel and channel masks;
// DISPLAY_FORMAT_NONE for anything else.
uint32_t DisplayFormatFromMasks(int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Converts a width x height rectangle, row by row. Same formats copy bytes;
// RGB565 to XRGB8888 and to RGB888 have their own exact byte rule; anything
// else goes through 8-bit channels. A target or source of format 0 (or an
// unknown code) writes nothing.
void ConvertPixels(void* target, int targetPitch, uint32_t targetFormat, const void* source, int sourcePitch,
                   uint32_t sourceFormat, int width, int height);

// Converts every dirty 20-pixel block of a 640x480 RGB565 back buffer (one
// redraw word per row, bit 31 = pixels 0..19) into a 640x480 target of the
// given format at the same place. Clean blocks keep what the target held.
// Returns the number of blocks converted.
uint32_t ConvertDirtyBlocks(void* target, int targetPitch, uint32_t targetFormat, const CImage& backBuffer,
                            const uint32_t* redrawMask);
