// The mouse over a sprite: the menus' buttons are sprites, so they ask the
// input state about a sprite's GetRect.
#pragma once

#include "core/input.h"
#include "graphics/screen.h"

inline bool MouseInRect(const SSpriteRect& r) { return MouseInRect(SInputRect{r.left, r.top, r.right, r.bottom}); }
inline bool ClickedInRect(const SSpriteRect& r) {
  return ClickedInRect(SInputRect{r.left, r.top, r.right, r.bottom});
}
