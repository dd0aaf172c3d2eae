/*
 * Turns two repeating pad keys into a step of +1 or -1 and rewrites one character of the name in
 * place.
 */
#include "menus/pad_name_entry.h"

#include <cstring>

namespace {
constexpr char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789. ";
constexpr int kNameCharCount = sizeof kNameChars - 1;
}  // namespace

char NextNameChar(char c, int step) {
  const char* at = c ? std::strchr(kNameChars, c) : nullptr;
  if (!at) return 'A';
  // Adding the count again keeps the index from going negative: 'A' with step -1 gives -1 + 38 =
  // 37, the space.
  int i = static_cast<int>(at - kNameChars) + step % kNameCharCount;
  return kNameChars[(i + kNameCharCount) % kNameCharCount];
}

bool PadNameStep(SKeyRepeatState& repeat, char* name, int cursor, uint32_t now) {
  // Both asked each frame, as the menu asks its Down and Up.
  int step = 0;
  if (PadKeyRepeat(repeat, KEY_UP, now)) step += 1;
  if (PadKeyRepeat(repeat, KEY_DOWN, now)) step -= 1;
  if (!step) return false;
  name[cursor] = NextNameChar(name[cursor], step);
  return true;
}
