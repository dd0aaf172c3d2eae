// effects sheet
#include "commands.h"

void RunEffectsSheet(SArgs& args) { Fail("effects sheet is being written"); }
