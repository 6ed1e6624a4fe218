/*
 * Keeps the live buffers in one process-wide vector and hands out slot numbers as their indices.
 * Creation builds the buffer first and then puts it in the first free slot; lookup, destruction
 * and shutdown work on the same vector under the buffer mutex. Asynchronous jobs hold a buffer by
 * a reference count, so a destroyed buffer leaves the table at once but may live on as an orphan
 * until the last release deletes it.
 */
#include "runner/core/buffers/buffer_table.h"

#include <mutex>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/core_state.h"

namespace {
std::vector<IBuffer*>& Table() {
    static std::vector<IBuffer*> table;
    return table;
}

// Relies on the kind values running from fixed to vertex without a gap.
bool IsKnownKind(int kind) { return kind >= eBuffer_Fixed && kind <= eBuffer_Vertex; }

int Insert(IBuffer* buffer) {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    std::vector<IBuffer*>& table = Table();
    // The lowest empty slot wins: with slots 0 and 2 taken the new buffer gets 1, and the vector
    // grows only when no slot is empty.
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) {
            table[i] = buffer;
            return int(i);
        }
    }
    table.push_back(buffer);
    return int(table.size() - 1);
}

// Under the lock: deletes now, or leaves the deleting to the last job holding the buffer.
void DeleteOrOrphan(IBuffer* buffer) {
    if (buffer->m_RefCount > 0) buffer->m_Orphaned = true;
    else delete buffer;
}
}  // namespace

int Buffer_Create(int size, int kind, int alignment) {
    if (!IsKnownKind(kind)) {
        Console_Printf("Unknown buffer type %d\n", kind);
        return -1;
    }
    if (size < 0) return -1;
    IBuffer* buffer = kind == eBuffer_Fast ? static_cast<IBuffer*>(new Buffer_Fast(size, alignment))
                                           : new Buffer_Standard(size, kind, alignment);
    return Insert(buffer);
}

int Buffer_CreateFromData(void* data, int size, bool owns, int kind, int alignment) {
    if (!IsKnownKind(kind)) {
        Console_Printf("Unknown buffer type %d\n", kind);
        return -1;
    }
    // A refusal here or above comes before a buffer takes the block, so even with owns set the
    // data still belongs to the caller.
    if (size < 0) return -1;
    IBuffer* buffer = kind == eBuffer_Fast ? static_cast<IBuffer*>(new Buffer_Fast(data, size, alignment, owns))
                                           : new Buffer_Standard(data, size, kind, alignment, owns);
    return Insert(buffer);
}

IBuffer* Buffer_Lookup(int index) {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    const std::vector<IBuffer*>& table = Table();
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : nullptr;
}

int Buffer_Count() {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    return int(Table().size());
}

void Buffer_Destroy(int index) {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    std::vector<IBuffer*>& table = Table();
    if (index < 0 || size_t(index) >= table.size() || !table[size_t(index)]) return;
    IBuffer* buffer = table[size_t(index)];
    table[size_t(index)] = nullptr;
    DeleteOrOrphan(buffer);
}

int Buffer_Write(int index, int type, const RValue* value) {
    IBuffer* buffer = Buffer_Lookup(index);
    if (!buffer) {
        Console_Printf("Illegal Buffer Index %d\n", index);
        return -1;
    }
    return buffer->Write(type, value);
}

void Buffers_FreeAll() {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    for (IBuffer*& buffer : Table()) {
        if (buffer) DeleteOrOrphan(buffer);
        buffer = nullptr;
    }
    Table().clear();
}

void Buffer_AddRef(IBuffer* buffer) {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    ++buffer->m_RefCount;
}

void Buffer_Release(IBuffer* buffer) {
    std::lock_guard<Mutex> guard(Core_State().bufferMutex);
    // Count and orphan mark are tested under the same lock that DeleteOrOrphan runs under, so just
    // one side deletes. A buffer not yet destroyed stays in the table at count 0.
    if (--buffer->m_RefCount <= 0 && buffer->m_Orphaned) delete buffer;
}
