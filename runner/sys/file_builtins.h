#pragma once
// The "File.." category: the file built-ins (load_csv, zip_unzip, zip_unzip_async).
class QBObjectBase;
struct RValue;

void FileFunctions_Register();
// Shutdown step of the file built-ins (none of them keeps a file open between calls).
void FileFunctions_Free();

// load_csv(filename): a new ds_grid of the comma-separated file; a handle of -1 when the file is
// missing. A non-text argument raises "load_csv - parameter should be a filename".
void F_LoadCsv(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
