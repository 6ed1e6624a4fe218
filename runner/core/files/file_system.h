#pragma once
// UTF-8 file-system wrappers shared by the runner and the file built-ins (POSIX underneath).
// Functions returning char* give memory-manager copies; free them with VH_FREE.

bool Directory_Exists(const char* path);
// A regular file (not a folder, device, pipe or socket).
bool File_Exists(const char* path);
// Creates path and every missing folder above it. False for an empty path or on failure (printed on
// the debug console).
bool Directory_Create(const char* path);
// Removes the folder and everything in it; symbolic links are removed, never followed. Stops at the
// first entry that cannot be removed and returns false.
bool Directory_DeleteRecursive(const char* path);
// 0 on success, -1 on failure (as rename(2)).
int File_Rename(const char* from, const char* to);

// Always "" here: paths have no drive letters.
char* Path_GetDrive(const char* path);
// From the last "." of the last path component; "" when there is none.
char* Support_GetExtension(const char* path);
// After the last "/" or "\"; the whole text when there is none.
char* Path_GetFileName(const char* path);
// Up to and including the last "/" or "\"; "" when there is none.
char* Support_GetDirectory(const char* path);
char* Directory_GetCurrent();
