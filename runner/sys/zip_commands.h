#pragma once
// Extracting zip archives into a folder of the save area, at once or in the background. Both take
// paths already resolved by the calling built-in; every file is written through the save-area rules.
#include <cstdint>

class QBObjectBase;
struct RValue;

// The number of entries of the archive, 0 when it cannot be opened. Unsafe entries are skipped with
// a console line; entries of size 0 (folders, empty files) make no file.
int32_t Command_Unzip(const char* zipPath, const char* folder);
// The async id of the archive load, or -1. Async event 72 {"id", "status"} follows the last written
// file (status 0), a failure (status -1), or at once when nothing is left to write (status 0).
int32_t Command_UnzipAsync(const char* zipPath, const char* folder);
// True when target (folder "/" entry) stays inside folder: longer than it, a separator right after
// the folder part, the folder part equal ignoring ASCII case, and no "/../" nor "\..\" after it.
bool Zip_IsSafeEntryPath(const char* folder, const char* target);

// zip_unzip(zip, folder) and zip_unzip_async(zip, folder).
void F_ZipUnzip(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_ZipUnzipAsync(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
