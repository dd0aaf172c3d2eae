// sound render
#include "commands.h"

void RunSoundRender(SArgs& args) { Fail("sound render is being written"); }
