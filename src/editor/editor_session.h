// The level editor as the game runs it: `zandrel --editor [FILE]`, F2 on
// level selection, F5 play-tests in the game's own play loop, and
// `zandrel --level FILE`, which plays one level file from its intro to its
// end.
#pragma once

#include <string>

#include "game/level_file.h"

class CMenu;

// The folder of player-made levels: "levels" in the player folder.
std::string PlayerLevelsFolder();

// Saves the level file and its text form beside it (FILE with ".txt" for its
// extension; a FILE that ends in ".txt" gets ".level.txt"), each through a
// temporary file. Returns false with the reason.
bool SaveEditorLevel(const std::string& path, const SLevelFile& level, std::string& why);
std::string EditorTextPath(const std::string& path);

// Runs the editor on the running game's menu until the player leaves it.
// `start` is the level to begin with (null: read `path`, a new level when it
// is not there). `returnForm` is the form the menu shows afterwards.
void RunLevelEditor(CMenu& menu, const std::string& path, const SLevelFile* start, const char* returnForm);

// Plays a level on the menu's level and game screen, from its intro until it
// ends or is paused; the menu's form is `returnForm` afterwards.
void PlayTestLevel(CMenu& menu, const SLevelFile& level, const char* returnForm);

// The editor's two sessions on the running game's menu, run by the program's
// game mains between start-up and shutdown: the file comes from
// SetEditorFile / SetPlayLevelFile.
void SetEditorFile(const std::string& path);
void RunEditorSession(CMenu& menu);
void SetPlayLevelFile(const std::string& path);
void RunPlayLevelSession(CMenu& menu);
// Installs F2 on level selection (a copy of the chosen level in the editor).
void InstallLevelEditorHook();
