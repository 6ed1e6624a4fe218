#pragma once
// Whole-file access by name through the save-area sandbox (save_area.h). Loaded blocks come from
// the memory manager with a NUL after the data; free them with VH_FREE.
#include <cstdint>
#include <cstdio>

#include "runner/core/files/file_atomic_write.h"

bool File_ExistsForRead(const char* name);
bool LoadSave_SaveFileExists(const char* name);

char* File_LoadForRead(const char* name, int32_t* size);
char* File_LoadFromSave(const char* name, int32_t* size);
// The save area first, then the read rules (how the file built-ins and ini files look for a file).
char* File_LoadFromSaveOrRead(const char* name, int32_t* size);

// Reads on a job worker and calls callback(bytes or null, size, user) there; the callback owns the
// bytes. False for a null name or callback, or when the job was not accepted.
using FileLoadCallback = void (*)(char* bytes, int32_t size, void* user);
bool File_LoadAsync(const char* name, FileLoadCallback callback, void* user);

bool File_Delete(const char* name);
// Resolves for saving, creates the folders and writes the bytes atomically (file_atomic_write.h).
// False when refused or not written; the old file is then unchanged.
bool LoadSave_WriteSaveFile(const char* name, const void* bytes, int32_t length);
// The same with the bytes read in pieces (File_WriteAtomicFrom), for files too large to hold whole.
bool LoadSave_WriteSaveFileFrom(const char* name, FileChunkReader read, void* user);

// Plain paths, not redirected. ReadFile reads regular files only and gives null for anything larger
// than 2 GB - 2 bytes (the size is 32-bit). Opening for reading refuses anything but a regular file
// without blocking (a named pipe would wait for a writer for ever); FileExists is true only for a
// regular file that opens.
char* LoadSave_ReadFile(const char* path, int32_t* size);
FILE* LoadSave_OpenFile(const char* path, const char* mode);
bool LoadSave_FileExists(const char* path);
// What a path holds. Absent is only "no such file" (ENOENT): a file that is there but does not open
// (no permission, a loop of links, a path through a file) is Unreadable with errno in *error, so a
// caller never mistakes it for a missing one and writes over it.
enum class FileState { Absent, Regular, Folder, Other, Unreadable };
FileState LoadSave_FileState(const char* path, int* error = nullptr);
