// level check
#include "commands.h"

void RunLevelCheck(SArgs& args) { Fail("level check is being written"); }
