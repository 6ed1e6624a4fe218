#pragma once
// Extracting zip archives into a folder of the save area, at once or in the background. Both take
// paths already resolved by the calling built-in; every file is written through the save-area rules.
#include <cstdint>

class QBObjectBase;
struct RValue;

// Entries are streamed to their files a piece at a time. Entries that are unsafe, larger than 2 GiB
// or packed more than 1,100 to 1 (past 1 MiB), encrypted or packed by a method libzip cannot decode
// are skipped with a console line; entries of size 0 (folders, empty files) make no file.
//
// The number of files written, 0 when the archive cannot be opened.
int32_t Command_Unzip(const char* zipPath, const char* folder);
// The async id of the archive load, or -1. The entries are written on a job worker; async event 72
// {"id", "status"} follows the last of them: status -1 when the archive did not load or open or a
// file could not be written, else 0 (skipped entries do not fail it).
int32_t Command_UnzipAsync(const char* zipPath, const char* folder);
// True when target (folder "/" entry) stays inside folder: longer than it, a separator right after
// the folder part, the folder part equal ignoring ASCII case, and the entry part, with backslashes
// read as slashes, neither absolute ("/x", "C:x") nor holding a ".." component.
bool Zip_IsSafeEntryPath(const char* folder, const char* target);

// zip_unzip(zip, folder) and zip_unzip_async(zip, folder).
void F_ZipUnzip(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_ZipUnzipAsync(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
