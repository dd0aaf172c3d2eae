// The text form of level files (documented in data/README.md): header keys,
// then the seven layers as 15 rows of 20 cells. Decompiling and compiling
// again gives the same bytes.
#pragma once

#include <string>

#include "game/level_file.h"

// Fails (ToolError, "NAME:LINE: why") on anything it cannot read.
SLevelFile ParseLevelText(const std::string& text, const std::string& name);
std::string FormatLevelText(const SLevelFile& level);

// Reads a level file from disk as the game reads it: a short file warns on
// standard error and its missing fields are 0; a wrong magic fails.
SLevelFile ReadLevelForTool(const std::string& path);
