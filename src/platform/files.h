// Where the game finds its data and keeps the player's files.
#pragma once

#include <cstdio>
#include <string>

// Data root: the folder that holds "FX". The first of SetDataRoot (--data),
// $ZANDREL_DATA, the installed share folder, the build tree, the working
// directory.
void SetDataRoot(const std::string& root);
std::string DataRoot();

// Turns a game file name into a path on disk. "FX\..." names are taken under
// the data root with "\" turned into "/"; any other name is a path on disk.
// A component that does not exist as written is matched case-insensitively.
std::string ResolveGamePath(const std::string& name);
FILE* OpenGameFile(const std::string& name, const char* mode);

// Reads a whole game file; false when it cannot be opened or read.
bool ReadGameFile(const std::string& name, std::string& bytes);

// The player's folder: $XDG_DATA_HOME/Orvalo/Zandrel (default
// ~/.local/share/Orvalo/Zandrel), created on first use; "data" when there is
// no home. SetPlayerFolder overrides it (tests, portable installs).
void SetPlayerFolder(const std::string& folder);
std::string PlayerFolder();
std::string PlayerFilePath(const std::string& fileName);

// Writes a whole file so that a crash or a full disk never leaves it half
// written: a temporary file in the same folder, flushed, renamed over the old.
// On failure the old file is left as it was.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
