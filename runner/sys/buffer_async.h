#pragma once
// Buffer loads from and saves to files on a job worker, finished on the main thread.
#include <cstdint>

struct IBuffer;
struct BufferAsyncRequest;

// Called on the main thread once the file work is done; the request is freed afterwards.
using BufferAsyncCallback = void (*)(BufferAsyncRequest* request, void* user);

struct BufferAsyncRequest {
    int32_t id;
    int32_t bufferIndex;
    IBuffer* buffer;   // held (reference count raised) until the callback has run
    char* fileName;
    char* groupName;   // null outside a group
    int32_t offset;
    int32_t size;      // negative: the whole file (load) or all used bytes (save)
    int32_t status;    // > 0 success, < 0 failure
    int32_t bytes;     // bytes moved
    bool save;
    BufferAsyncCallback callback;
    void* user;
};

// Loads the file (save area first, then the read rules) into the buffer at offset: size bytes of
// it, all for a negative size; a grow buffer grows, other kinds take what fits. Gives the request
// id, or -1 with "Illegal Buffer Index %d" for a bad index.
int32_t Buffer_LoadAsync(int32_t index, const char* fileName, int32_t offset, int32_t size,
                         BufferAsyncCallback callback, void* user, const char* groupName);
// Writes [offset, offset + size) of the used bytes to the file in the save area, atomically.
int32_t Buffer_SaveAsync(int32_t index, const char* fileName, int32_t offset, int32_t size,
                         BufferAsyncCallback callback, void* user, const char* groupName);
// No group built-ins exist in this runner: never inside a group.
bool Buffer_InAsyncGroup();
