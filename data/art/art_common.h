// Shared by the picture generators of the open data set: a cairo canvas that
// becomes an .img picture and mask, the staging-tree paths, colours and a few
// drawing helpers of the common cartoon style (2 px outline in the darkest
// shade of a shape's own hue, flat shades lit from the top left).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
// The one font family of drawn texts (fonts-dejavu-core).
constexpr const char* kFontFamily = "DejaVu Sans";

// Writes bytes to path, creating its folders.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes);
void WriteText(const fs::path& path, const std::string& text);
// The disk path of a pack entry name ("GFX\A\b.img") under a staging root.
fs::path DiskPath(const fs::path& root, const std::string& entryName);
// "FOLDER\" + "m_" + file for "FOLDER\file".
std::string MaskName(const std::string& pictureName);

// A cairo ARGB32 canvas that becomes an .img picture (and mask).
class CCanvas {
public:
  CCanvas(int width, int height);
  ~CCanvas();
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // RGB565 picture and, when maskName is not empty, its alpha as the mask.
  // Colours are taken un-premultiplied so that soft edges keep their hue;
  // fully transparent pixels are 0x0000.
  void Save(const fs::path& root, const std::string& pictureName, const std::string& maskName) const;
  // Picture and mask under the standard mask name.
  void SaveWithMask(const fs::path& root, const std::string& pictureName) const {
    Save(root, pictureName, MaskName(pictureName));
  }
  // The canvas as a PNG (for looking at while working on art).
  void SavePng(const fs::path& path) const;

private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// 0xRRGGBB colours.
void Rgb(cairo_t* cr, int rgb, double alpha = 1.0);
// rgb scaled towards black (f < 1) or white (f > 1: f - 1 of the way to white).
int Shade(int rgb, double f);
// The outline colour of a hue: its darkest shade (not black).
inline int Outline(int rgb) { return Shade(rgb, 0.28); }
void Font(cairo_t* cr, double size, bool bold);
// Text path centred on cx with its baseline at y, letters spread by
// `spacing` pixels (UTF-8 sequences kept whole); returns its width.
double CentredText(cairo_t* cr, const std::string& text, double cx, double y, double spacing = 0);

// Paths.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// The current path in device pixels (owned by the caller: cairo_path_destroy),
// and that path put back as the current one shifted by (dx, dy) device
// pixels, so that shifted copies land on whole pixels even under a scale.
cairo_path_t* DevicePath(cairo_t* cr);
void AppendShifted(cairo_t* cr, cairo_path_t* path, double dx, double dy);

// Fills the current path with a vertical gradient from top (lit) to bottom
// over [y0, y1], strokes it with a `width` px outline in Outline(base), and
// clears the path.
void FillShadedOutlined(cairo_t* cr, int top, int bottom, double y0, double y1, int outlineRgb,
                        double width = 2.0);
// Flat fill and outline of the current path; clears it.
void FillOutlined(cairo_t* cr, int fill, int outlineRgb, double width = 2.0);

// Where a glow's middle colour stop sits and how much of the centre's alpha
// it keeps; the cast and the bosses each have their own.
struct SGlowStops {
  double at;
  double alpha;
};
// A soft round glow: a radial gradient from `alpha` at the centre through the
// middle stop to 0 at r. Starts a new path and clears it.
void Glow(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha, const SGlowStops& middle);

}  // namespace art
