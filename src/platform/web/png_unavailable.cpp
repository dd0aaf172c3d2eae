// The page has no libpng: screenshots and captured frames are a desktop
// matter (F12 saves into a folder the player cannot open from the page).
#include "core/log.h"
#include "graphics/png.h"

bool ReadPng(const std::string& path, SRgbPicture&) {
  LogMessageFormat("WARNING: %s not read: no PNG pictures in the browser", path.c_str());
  return false;
}

bool WritePng(const std::string& path, const SRgbPicture&) {
  LogMessageFormat("WARNING: %s not written: no PNG pictures in the browser", path.c_str());
  return false;
}
