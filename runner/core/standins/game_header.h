#pragma once
// What the file code needs from the game data header and the start-up sequence: the game's name,
// the game file's folder, the working directory and the header's window flags. Start-up does not
// exist yet; this keeps whatever the caller sets (nothing reads the game data file here).
#include <cstdint>

const char* Runner_GetGameName();
void Runner_SetGameName(const char* name);

// Folders end with "/" once set; empty text when unknown.
const char* Runner_GetGameFolder();
void Runner_SetGameFolder(const char* folder);
const char* Runner_GetWorkingDirectory();
void Runner_SetWorkingDirectory(const char* folder);

// Header window flags; bit 13 puts the save area under the roaming (config) folder.
uint32_t Runner_GetWindowFlags();
void Runner_SetWindowFlags(uint32_t flags);
