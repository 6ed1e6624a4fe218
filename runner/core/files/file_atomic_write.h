#pragma once
// Writing a whole file so that a crash or a failed write never loses the old contents: the bytes go
// to a new temporary file in the same folder, are flushed to the disk, and only then is the
// temporary renamed over the target. On any failure the temporary is removed and the old file stays.
// Temporaries that killed writers left beside the target are removed by the next successful write.
#include <cstddef>
#include <cstdio>

bool File_WriteAtomic(const char* path, const void* bytes, size_t length);
// The same, the bytes coming in pieces: read fills at most capacity bytes of chunk and gives the
// count, 0 at the end, or a negative count on failure (the old file then stays). Lets a large file
// be written without holding it whole.
using FileChunkReader = long long (*)(void* user, void* chunk, size_t capacity);
bool File_WriteAtomicFrom(const char* path, FileChunkReader read, void* user);

// The write step, replaceable so tests can fail it part-way. Returns the bytes written, as fwrite.
using FileWriteHook = size_t (*)(const void* data, size_t size, FILE* file);
void File_SetWriteHook(FileWriteHook hook);  // null restores fwrite
