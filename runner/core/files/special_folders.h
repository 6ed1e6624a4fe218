#pragma once
// The runner's special folders: the per-user save folder, the per-run temporary folder, the cache
// folder and the executable's path. The Linux mapping of these folders is described with the
// save-area code (save_area.h).
#include <string>

// The save folder with a trailing "/": $XDG_DATA_HOME/<game name>/, or $XDG_CONFIG_HOME/<game name>/
// when the header's window flags have bit 13. Computed once; empty while the game's name is empty
// or no base folder can be found.
std::string Win32_GetSavePrePend();
// Forgets the computed save folder (the next game may have another name).
void Win32_ResetSavePrePend();

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid and
// ignored), else the fallback below the home folder; empty when there is no home folder.
std::string Folder_Xdg(const char* variable, const char* fallback);

// The game's name made safe as one folder name: separators become "_", and "." / ".." (which would
// leave the base folder) become "_" / "__". Empty stays empty.
std::string Folder_SafeName(const std::string& name);

void TempDirectory_Create();
const char* TempDirectory_Get();  // null when there is none
void TempDirectory_Delete();
const char* CacheDirectory_Get();  // null when there is none; made on first use
// Forgets the computed cache folder (the next game may have another name); the folder stays on disk.
void CacheDirectory_Reset();

const char* Runner_GetExePath();
// Shows text in a message box over everything, titled with the window caption. 1 when shown; when
// boxes are switched off or none can be shown, the text goes to the main console and 0 is returned.
int Win32_MessageBox(const char* text);
// Tests and headless runs switch dialogs off.
void Win32_SetMessageBoxesShown(bool shown);
bool Win32_MessageBoxesShown();
