// level play
#include "commands.h"

void RunLevelPlay(SArgs& args) { Fail("level play is being written"); }
