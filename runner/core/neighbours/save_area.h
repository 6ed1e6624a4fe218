#pragma once
// Neighbour interface to the save-area sandbox and its file layer, which are not part of the runner
// yet. The null implementation roots the save area at $XDG_DATA_HOME/Kavrasto (else
// ~/.local/share/Kavrasto), maps relative names below it and refuses every name that lands outside
// it (absolute paths elsewhere, ".." escapes); it never redirects and does not buffer writes.
#include <cstddef>
#include <cstdio>

// The folder of the save area (no trailing slash).
const char* SaveArea_Root();

// Maps a file name into the save area; false (and a console line) when the name is refused.
bool SaveArea_ResolveSavePath(char* out, size_t capacity, const char* name);

// Creates the folders above a resolved path.
bool SaveArea_CreateParentDirectory(const char* path);

FILE* SaveArea_fopen(const char* path, const char* mode);
size_t SaveArea_fwrite(const void* data, size_t size, size_t count, FILE* file);
// Flushes the file to disk and closes it; false when any of that failed.
bool SaveArea_fclose(FILE* file);

// Replaces `to` by `from` in one step (both resolved paths in the same folder).
bool SaveArea_Rename(const char* from, const char* to);
void SaveArea_Remove(const char* path);
