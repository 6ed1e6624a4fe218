/*
 * Runs buffer loads and saves as jobs. Start holds the buffer, copies the names into a request and
 * submits Work; Work does the file transfer and sets the status; Finish then runs the callback and
 * frees the request. The request passes from one stage to the next and has one owner at a time,
 * while buffer contents are touched only under the shared buffer lock.
 */
#include "runner/sys/buffer_async.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "runner/core/memory_manager.h"
#include "runner/core/base/console.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/core_state.h"

namespace {
// Ids start at 0, so 0 is a valid request and only -1 from Start means failure.
std::atomic<int32_t> g_nextRequestId{0};

// Lets the buffer go and frees the request with its texts.
void FreeRequest(BufferAsyncRequest* request) {
    Buffer_Release(request->buffer);
    VH_FREE(request->fileName);
    VH_FREE(request->groupName);
    VH_FREE(request);
}

void Finish(void* user) {
    auto* request = static_cast<BufferAsyncRequest*>(user);
    // The callback may read the request's names, status and buffer, so it has to run before
    // FreeRequest.
    if (request->callback) request->callback(request, request->user);
    FreeRequest(request);
}

// Under the table lock, which the frame loop holds while game code may touch the buffer.
bool LoadInto(BufferAsyncRequest* r) {
    int32_t fileSize = 0;
    // The file is read before the lock is taken, so slow disk work does not hold up the frame
    // loop.
    char* bytes = File_LoadFromSaveOrRead(r->fileName, &fileSize);
    if (!bytes) return false;
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    IBuffer* b = r->buffer;
    int64_t count = r->size < 0 ? fileSize : std::min<int64_t>(r->size, fileSize);
    bool ok = r->offset >= 0 && !b->m_Orphaned;
    if (ok) {
        int64_t end = int64_t(r->offset) + count;
        // When the buffer cannot grow, the load is clipped: size 100, offset 90 and 50 bytes leave
        // count = 10; an offset past the end leaves 0.
        if (end > b->m_Size && !b->EnsureRoom(end)) count = std::max<int64_t>(0, int64_t(b->m_Size) - r->offset);
        if (count > 0) std::memcpy(b->m_pData + r->offset, bytes, size_t(count));
        b->NoteUsed(int64_t(r->offset) + count);
        r->bytes = int32_t(count);
    }
    VH_FREE(bytes);
    return ok;
}

bool SaveFrom(BufferAsyncRequest* r) {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    // The lock stays held through the whole file write, so the buffer cannot change halfway.
    return !r->buffer->m_Orphaned && r->buffer->SaveToFile(r->fileName, r->offset, r->size);
}

void Work(void* user) {
    auto* request = static_cast<BufferAsyncRequest*>(user);
    bool ok = request->save ? SaveFrom(request) : LoadInto(request);
    // Set before Finish is submitted, because the callback reads it.
    request->status = ok ? 1 : -1;
    // Without a job manager the work ran here, on the caller's (main) thread.
    if (Core_State().jobManager) Core_State().jobManager->Submit(&Finish, 0, request, -1, nullptr, 0, true);
    else Finish(request);
}

int32_t Start(bool save, int32_t index, const char* fileName, int32_t offset, int32_t size,
              BufferAsyncCallback callback, void* user, const char* groupName) {
    IBuffer* buffer = Buffer_Lookup(index);
    if (!buffer) {
        Console_Printf("Illegal Buffer Index %d\n", index);
        return -1;
    }
    if (!fileName) return -1;
    Buffer_AddRef(buffer);
    auto* request = static_cast<BufferAsyncRequest*>(VH_ALLOC(sizeof(BufferAsyncRequest)));
    request->id = g_nextRequestId.fetch_add(1);
    request->bufferIndex = index;
    request->buffer = buffer;
    request->fileName = MemoryManager::StrDup(fileName);
    request->groupName = MemoryManager::StrDup(groupName);
    request->offset = offset;
    request->size = size;
    request->save = save;
    request->callback = callback;
    request->user = user;
    // Copied now because the job may have finished and freed the request by the time the submit
    // call returns.
    int32_t id = request->id;
    // A refused job never reaches Finish, so the request is freed here and the callback is not
    // called.
    if (Jobs_SubmitOrRun(&Work, request) < 0) {
        FreeRequest(request);
        return -1;
    }
    return id;
}
}  // namespace

int32_t Buffer_LoadAsync(int32_t index, const char* fileName, int32_t offset, int32_t size,
                         BufferAsyncCallback callback, void* user, const char* groupName) {
    return Start(false, index, fileName, offset, size, callback, user, groupName);
}

int32_t Buffer_SaveAsync(int32_t index, const char* fileName, int32_t offset, int32_t size,
                         BufferAsyncCallback callback, void* user, const char* groupName) {
    return Start(true, index, fileName, offset, size, callback, user, groupName);
}

bool Buffer_InAsyncGroup() { return false; }
