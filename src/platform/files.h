// Where the game finds its data and keeps the player's files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Data root: the folder that holds "FX". The first of SetDataRoot (--data),
// $ZANDREL_DATA, the installed share folder, the build tree, the working
// directory.
void SetDataRoot(const std::string& root);
std::string DataRoot();
// The roots DataRoot chooses from, in order: the one given, or every place
// an installed or built game keeps its data, then the working directory.
std::vector<std::string> DataRootCandidates();
// The chosen root holds an "FX" folder.
bool DataRootHoldsFx();

// Turns a game file name into a path on disk. "FX\..." names are taken under
// the data root with "\" turned into "/"; any other name is a path on disk.
// A component that does not exist as written is matched case-insensitively.
std::string ResolveGamePath(const std::string& name);
FILE* OpenGameFile(const std::string& name, const char* mode);
// fopen for plain files only: a FIFO, a device or a folder in a file's place
// fails at once (errno EINVAL, EISDIR) instead of blocking or reading junk.
// "w" truncates only once the file is known to be a plain one.
FILE* OpenRegularFile(const std::string& path, const char* mode);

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
// A symbolic link is followed: the file it points to is replaced and the link
// stays; when the folder it points into does not exist, nothing is written
// (false, errno ENOENT) and the link stays as it is.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
// Called after every file WriteFileAtomic has written: the browser's back-end
// sends its player folder back to IndexedDB there. None unless set.
void SetFileWrittenHook(void (*hook)());
// Where a path ends after following its symbolic links (itself when it is
// none); a dangling link gives the path it points to.
std::string LinkTarget(const std::string& path);

// Removes the leftovers "NAME.tmp.PID" of writes that were killed, for each
// NAME in folder, unless PID is a live copy of this program. Returns how many.
int RemoveStaleTempFiles(const std::string& folder, const std::vector<std::string>& names);

// Removes what a failed write left at path, when it is a plain file (never a
// device such as /dev/full, a FIFO or a folder given as the output).
void RemovePartialOutput(const std::string& path);
