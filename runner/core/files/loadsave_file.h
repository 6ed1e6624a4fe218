#pragma once
// The small in-memory file object behind the file_text and file_bin built-ins: the whole file is
// loaded at open, read and written in memory, and written back (atomically, through the save area)
// at close.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/core/memory_manager.h"

// A growable byte buffer holding the whole file; writes past the end grow it.
struct LoadSaveBuffer {
    std::vector<uint8_t> bytes;  // the file's whole contents
    int64_t position = 0;        // the next byte read or written, 0..Size()

    size_t Size() const { return bytes.size(); }
    size_t ReadBytes(void* out, size_t count);
    size_t WriteBytes(const void* data, size_t count);
    int64_t Seek(int origin, int64_t offset);
};

struct LoadSaveFile : ManagedAlloc {
    LoadSaveBuffer buffer;     // the file in memory
    bool textMode = false;     // opened as text (a UTF-8 byte order mark was skipped at open)
    char* fileName = nullptr;  // null when the file is not written back
    bool writeBack = false;    // opened for writing: closing writes the buffer to fileName
};

// Mode letters as in C ('r', 'w', 'a', '+', 't'; order free, presence only). Reads look in the save
// area first, then beside the game. Null when nothing was loaded and no write letter is present.
// A file opened for reading and writing keeps its existing bytes.
LoadSaveFile* LoadSave_fopen(const char* name, const char* mode);
// Writes back when opened for writing; frees the object. True when written.
bool LoadSave_fclose(LoadSaveFile* file);
size_t LoadSave_fread(void* buffer, size_t size, size_t count, LoadSaveFile* file);
size_t LoadSave_fwrite(const void* buffer, size_t size, size_t count, LoadSaveFile* file);
// Writes text with every lone LF turned into CR LF; returns the bytes written.
size_t LoadSave_fputs(LoadSaveFile* file, const char* text);
// The next byte; at the end the position moves one past the end and the result is (char)0xFF.
char LoadSave_fgetc(LoadSaveFile* file);
// Skips white space and reads a number at the position; false (value 0) when none is there.
bool LoadSave_ReadReal(LoadSaveFile* file, double* value);
bool LoadSave_AtLineEnd(LoadSaveFile* file);
// origin 0 start, 1 current, 2 end; other origins leave the position. Returns the position.
int64_t LoadSave_fseek(LoadSaveFile* file, int64_t offset, int origin);
int64_t LoadSave_ftell(LoadSaveFile* file);
bool LoadSave_feof(LoadSaveFile* file);
