// Naming a new high score with a game pad, which has no letter keys: Up and
// Down turn the character under the cursor through the characters a name
// may hold (A to Z, 0 to 9, the point and a space, round again); Left and
// Right move the cursor as the arrows do.
#pragma once

#include <cstdint>

#include "core/input.h"

// The character step places after c in that round (step -1 is the one
// before); a character outside it turns into 'A'.
char NextNameChar(char c, int step);

// One frame of the high-score form: the pad's Up and Down, with the menus'
// key repeat on the bits the pad holds. True when name[cursor] changed.
bool PadNameStep(SKeyRepeatState& repeat, char* name, int cursor, uint32_t now);
