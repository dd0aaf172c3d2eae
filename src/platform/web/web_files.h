// The player folder of the page: IndexedDB behind the file system, read in
// before the game starts and written back after every save.
#pragma once

// The folder the player files live in (mounted on IndexedDB).
extern const char* const kWebPlayerFolder;

// Mounts the folder and waits until what the browser kept is read in.
void WebLoadPlayerFolder();
// A file was saved: the folder goes back to IndexedDB (one write at a time;
// saves during a write are written after it).
void WebPlayerFileSaved();
// Whether every save so far has reached IndexedDB.
bool WebPlayerFolderSynced();
