#pragma once
// The save-area sandbox: every file name that game code (or the runner on its behalf) reads or
// writes passes through here before any open.
//
// Linux mapping:
// - The per-user local application-data folder is $XDG_DATA_HOME (default ~/.local/share); when
//   the game data asks for the "roaming" folder (header window flags bit 13) it is $XDG_CONFIG_HOME
//   (default ~/.config). Temporary folders live under $TMPDIR (default /tmp), the cache folder under
//   $XDG_CACHE_HOME (default ~/.cache). The save folder is that folder plus the game's name, made
//   safe as one folder name (no separators, never "." or ".."); without a name or base folder there
//   is no save folder and every save is refused.
// - Resolution is lexical: a name is made absolute against a folder and normalised as text (no
//   chdir, no realpath), so the process's working directory never changes and resolutions may run
//   on any thread. Every "is inside" test is on path-component boundaries ("/a/bc" is not in "/a/b").
// - Backslashes in names count as separators, as game code written for Windows uses them.
// - Tests point XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and TMPDIR at a scratch folder.
//
// Saving: a relative name lands in the save folder; names below the save folder stay; names below
// the current folder or the working directory are redirected into the save folder; anything else is
// refused unless the write allow-list covers it or the sandbox is switched off. Reading: names below
// the current folder or the working directory are mapped into the game's folder; other paths need
// the read allow-list or the switch. The file built-ins and ini files look in the save area first.
#include <cstddef>
#include <string>

constexpr size_t kSaveAreaPathCapacity = 2048;

// Both write the resolved path (or "" when refused) into out and return 0; -1 (with "") for a null
// or empty name. A result that does not fit in capacity is refused, never cut short.
int SaveArea_ResolveReadPath(char* out, size_t capacity, const char* name);
int SaveArea_ResolveSavePath(char* out, size_t capacity, const char* name);

// Convenience forms returning the path ("" when refused).
std::string SaveArea_ReadPath(const char* name);
std::string SaveArea_SavePath(const char* name);
// SaveArea_SavePath without the refusal line, for looking up where a file might be.
std::string SaveArea_SavePathQuiet(const char* name);

// True when game option bit 28 switched the sandbox off and the runner is not a live wallpaper.
bool SaveArea_SandboxOff();
