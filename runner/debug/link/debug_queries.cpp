/*
 * Answers the debugger's read requests. Debug_HandleReadRequest frames a reply and ReadCommand
 * picks the writer for the command number; a batch runs several writers into the same reply.
 * Writers take fields from the request and add them to the reply strictly in order, so the order
 * of the calls is the wire layout. Frame samples, the pending error and the memory peak live in
 * DebugLink() between requests, and some replies use them up. Debug_ExecuteExpression stands
 * apart: it evaluates breakpoint conditions for the interpreter.
 */
#include "runner/debug/link/debug_queries.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/debug/debug_serialise.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/instance.h"
#include "runner/core/memory_manager.h"
#include "runner/core/object.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/value_cell_pool.h"
#include "runner/core/vm_frame.h"
#include "runner/debug/link/debug_expression.h"
#include "runner/debug/link/debug_images.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/shell/main_loop.h"
#include "runner/core/core_state.h"

namespace {

constexpr uint32_t kRequestHeaderBytes = 16;
constexpr uint32_t kMissing = 0xFFFFFFFFu;  // in place of an entry whose id names nothing
// Buffers go a block at a time, so one reply stays small however large the buffer is.
constexpr uint32_t kBufferBlock = 1024;

bool Paused() {
    const DebugQueryHost* host = DebugLink().queryHost;
    return host && host->paused && host->paused();
}

// A count read from a request, cut to what the rest of the request can hold at itemBytes each, so
// a hostile count does not drive a long loop over zeros.
uint32_t ReadCount(DebugRequest& in, uint32_t itemBytes) {
    // With 40 bytes left and 4 bytes an entry, a count of 1000 becomes 10. The writers send the
    // cut count back, so it matches the entries that follow it.
    const uint32_t n = in.U32();
    const uint64_t fits = itemBytes ? in.Remaining() / itemBytes : n;
    return uint32_t(std::min<uint64_t>(n, fits));
}

void WriteStatus(DebugRequest& in, DebugReply& out) {
    const uint32_t echo = in.U32();
    const int32_t flags = in.S32();
    out.U32(Paused() ? 1 : 0);
    out.U32(echo);
    const DebugMemoryStats memory = Debug_GetMemoryStats();
    DebugLinkState& link = DebugLink();
    out.U32(uint32_t(link.sampleCount));
    for (int i = 0; i < link.sampleCount; ++i) out.F32(link.samples[i]);
    out.S32(Run_GetFps());
    // The debugger is shown the game's memory: the link's own receive buffer, this reply and the
    // console capture would otherwise count as the game's.
    const DebugQueryHost* host = link.queryHost;
    // The reply counts only as far as it is written by now. With 10,000,000 game bytes, a receive
    // buffer of 100,000, 200 reply bytes and the capture off, 9,899,800 is sent; if the link's
    // share is the larger, 0 is.
    const uint64_t own = uint64_t(host && host->receiveBufferSize ? host->receiveBufferSize() : 0) + out.Size() +
                         (Debug_ConsoleCaptureOn() ? uint64_t(kConsoleCaptureLimit) : 0);
    out.U32(uint32_t(memory.gameBytes > own ? memory.gameBytes - own : 0));
    // Emptied once copied, so the next status reply carries only frames added since this one.
    link.sampleCount = 0;
    out.U64(memory.poolBytes);
    out.Through([](IBuffer* b, void*) { Debug_WriteEventMessages(b); });
    out.Through([](IBuffer* b, void*) { Debug_WriteConsoleCapture(b); });
    // Bit 0 turns the profiler on and bit 1 turns the frame limiter off: flags 3 does both, flags
    // 0 stops profiling and limits frames. Each status request sets both again, so the debugger
    // must repeat the flags it wants kept.
    Profiler::SetEnabled(flags & 1);
    Run_SetFrameLimiting(!(flags & 2));
    out.Through([](IBuffer* b, void*) { Profiler::WriteCapture(b); });
}

// An id that names nothing still gets its entry, the id and a 0, so the debugger can match replies
// to requests. Negative ids are not looked up.
void WriteInstances(DebugRequest& in, DebugReply& out) {
    const uint32_t n = ReadCount(in, 4);
    out.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t id = in.S32();
        out.U32(uint32_t(id));
        CInstance* instance = id >= 0 ? Instance_From(InstanceWorld_Get().FindById(id)) : nullptr;
        if (!instance) {
            out.U32(0);
            continue;
        }
        out.U32(1);
        Debug_WriteInstance(out, instance);
    }
}

void WriteStructs(DebugRequest& in, DebugReply& out) {
    const uint32_t n = ReadCount(in, 8);
    out.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t address = in.U64();
        out.U64(address);
        // Only addresses of live objects are read: the debugger may ask for one collected since.
        QBObjectBase* object = Debug_LiveObjectAt(address);
        // Kinds above OBJECT_KIND_PROTOTYPE are answered like a dead address, with a 0 and no
        // members.
        if (!object || object->kind > OBJECT_KIND_PROTOTYPE) {
            out.U32(0);
            continue;
        }
        out.U32(1);
        Debug_WriteStructMembers(out, object, true);
    }
}

void WriteArrays(DebugRequest& in, DebugReply& out) {
    const uint32_t n = ReadCount(in, 12);
    out.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t address = in.U64();
        // Each entry is 12 bytes, an address and this word. The word is not used but must be
        // consumed, or the next address would be read 4 bytes early.
        in.S32();
        out.U64(address);
        RValueArray* array = Debug_LiveArrayAt(address);
        const int32_t length = array && array->elements ? std::max(array->length, 0) : 0;
        out.U32(uint32_t(length));
        out.U32(0);
        out.U32(uint32_t(length));
        for (int32_t k = 0; k < length; ++k) Debug_WriteRValue(out, &array->elements[k]);
    }
}

// The link's numbering of the data-structure kinds.
enum LinkDsKind : uint32_t { LINK_LIST = 0, LINK_MAP, LINK_STACK, LINK_QUEUE, LINK_PRIORITY, LINK_GRID };

void WriteDsPages(DebugRequest& in, DebugReply& out) {
    const uint32_t n = ReadCount(in, 12);
    out.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t kind = in.U32();
        const int32_t index = in.S32();
        const int32_t start = in.S32();
        out.U32(kind);
        out.U32(uint32_t(index));
        out.U32(uint32_t(std::max(start, 0)));
        switch (kind) {
            case LINK_LIST: Debug_WriteDsList(out, index, start); break;
            case LINK_MAP: Debug_WriteDsMap(out, index, start); break;
            case LINK_STACK: Debug_WriteDsStack(out, index, start); break;
            case LINK_QUEUE: Debug_WriteDsQueue(out, index, start); break;
            case LINK_PRIORITY: Debug_WriteDsPriority(out, index, start); break;
            case LINK_GRID: Debug_WriteDsGrid(out, index, start); break;
            default: break;
        }
    }
}

// The request is five 4-byte words and then the value, a string when form is 1 and an 8-byte
// number otherwise. The row matters to grids only.
void WriteDsSet(DebugRequest& in, DebugReply& out) {
    const uint32_t kind = in.U32();
    const int32_t index = in.S32();
    const int32_t position = in.S32();
    const int32_t row = in.S32();
    const uint32_t form = in.U32();
    RValue value;
    if (form == 1) {
        const std::string text = in.String();
        RValue_InitString(&value, text.c_str());
    } else {
        RValue_InitUnset(&value);
        value.kind = KIND_NUMBER;
        value.real = in.F64();
    }
    bool set = false;
    // A request that ended early has given made-up fields, so nothing is stored and the reply is
    // 0. The value is destroyed on this path too.
    if (!in.Overrun()) {
        switch (kind) {
            case LINK_LIST: set = Debug_SetDsListItem(index, position, &value); break;
            case LINK_MAP: set = Debug_SetDsMapValue(index, position, &value); break;
            case LINK_STACK: set = Debug_SetDsStackItem(index, position, &value); break;
            case LINK_QUEUE: set = Debug_SetDsQueueItem(index, position, &value); break;
            case LINK_PRIORITY: set = Debug_SetDsPriorityValue(index, position, &value); break;
            case LINK_GRID: set = Debug_SetDsGridCell(index, position, row, &value); break;
            default: break;
        }
    }
    RValue_Destroy(&value);
    out.U32(set ? 1 : 0);
}

void WriteBuffers(DebugRequest& in, DebugReply& out) {
    // The buffers are read whole under the table's lock, so no asynchronous job changes one midway.
    std::lock_guard<Mutex> table(Core_State().bufferMutex);
    int32_t n = in.S32();
    if (n < 0) n = 0;
    n = int32_t(std::min<uint64_t>(uint64_t(n), in.Remaining() / 8));
    out.U32(uint32_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = in.S32();
        const uint32_t block = in.U32();
        out.U32(uint32_t(id));
        IBuffer* buffer = Buffer_Lookup(id);
        if (!buffer) {
            out.U32(kMissing);
            continue;
        }
        const int64_t size = std::max<int32_t>(buffer->m_Size, 0);
        // Worked out in 64 bits, since a block number near the top of 32 bits times 1024 would
        // wrap. For a buffer of 2500 bytes, block 5 starts at 5120, past the end, so the offset
        // becomes 2499 / 1024 * 1024 = 2048 and 452 bytes are sent. An empty buffer gives offset 0
        // and count 0.
        int64_t offset = int64_t(block) * kBufferBlock;
        // A block past the end (the buffer shrank since the debugger last looked) reads as the last one.
        if (offset > INT32_MAX || offset >= size) offset = size > 0 ? (size - 1) / kBufferBlock * kBufferBlock : 0;
        const int64_t count = std::clamp<int64_t>(size - offset, 0, kBufferBlock);
        out.U32(uint32_t(size));
        out.U32(uint32_t(buffer->m_Kind));
        out.U32(uint32_t(buffer->m_Alignment));
        out.U32(uint32_t(buffer->m_Position));
        out.U32(uint32_t(offset));
        out.U32(uint32_t(count));
        if (count > 0 && buffer->m_pData) out.Bytes(buffer->m_pData + offset, size_t(count));
    }
}

void WriteWatches(DebugRequest& in, DebugReply& out) {
    // Expressions vary in length, so 8 bytes an entry serves only to bound the count.
    const uint32_t n = ReadCount(in, 8);
    out.U32(n);
    VMExecFrame* noted = Core_State().exec.currentFrame;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t watch = in.U32();
        out.U32(watch);
        DebugExpression expression;
        RValue result;
        RValue_InitUnset(&result);
        const bool read = DebugExpression_Read(in, &expression);
        if (!read || expression.unresolved) {
            RValue_InitString(&result, kDebugUnableToEvaluate);
        } else {
            // Put back before each evaluation, so a watch sees the frame noted above the loop
            // whatever the previous one left as current.
            Core_State().exec.currentFrame = noted;
            DebugExpression_Evaluate(expression, &result);
        }
        Debug_WriteRValue(out, &result);
        RValue_Destroy(&result);
    }
}

void WriteGameState(DebugRequest& in, DebugReply& out) {
    const uint32_t flags = uint32_t(in.S32());
    // The leading word tells the debugger which layout follows: 0 for the global state alone, 1
    // for the memory figures and the full dump.
    if (!Paused()) {
        out.U32(0);
        Debug_WriteGlobalState(out, flags);
        return;
    }
    out.U32(1);
    const DebugMemoryStats memory = Debug_GetMemoryStats();
    out.U32(uint32_t(memory.gameBytes));
    out.U64(memory.poolBytes);
    DebugDumpParts parts;
    parts.renderState = Debug_WriteRenderState;
    parts.textureList = Debug_WriteTextureList;
    parts.consoleText = [](DebugReply& reply) { reply.Through([](IBuffer* b, void*) { Debug_WriteConsoleCapture(b); }); };
    // Sending the error uses it up: the next dump carries an empty string unless another error has
    // been set.
    parts.pendingError = [](DebugReply& reply) {
        DebugLinkState& link = DebugLink();
        reply.String(link.hasPendingError ? link.pendingError.c_str() : "");
        link.hasPendingError = false;
        link.pendingError.clear();
    };
    Debug_WriteUpdate(out, flags, parts);
}

// The numbers are the protocol's and must stay as they are. The batch command 19 is not among
// them, so a batch inside a batch ends in the default case, which writes nothing and returns
// false.
bool ReadCommand(uint32_t command, DebugRequest& in, DebugReply& out) {
    switch (command) {
        case 1: WriteStatus(in, out); return true;
        case 7: WriteInstances(in, out); return true;
        case 8: WriteStructs(in, out); return true;
        case 10: WriteWatches(in, out); return true;
        case 11: WriteGameState(in, out); return true;
        case 12: WriteArrays(in, out); return true;
        case 13: WriteDsPages(in, out); return true;
        case 16: WriteBuffers(in, out); return true;
        case 17: WriteDsSet(in, out); return true;
        case 18: Debug_WriteImages(in, out); return true;
        default:
            Console_PrintfDebug("Debug_ReadCommand: unknown command %d\n", int(command));
            return false;
    }
}

}  // namespace

void Debug_InstallQueryHost(const DebugQueryHost* host) { DebugLink().queryHost = host; }

void Debug_AddFrameSample(float fps) {
    DebugLinkState& link = DebugLink();
    if (link.sampleCount < kDebugFrameSamples) link.samples[link.sampleCount++] = fps;
}
int Debug_FrameSampleCount() { return DebugLink().sampleCount; }

void Debug_SetPendingError(const char* text) {
    DebugLinkState& link = DebugLink();
    // Null clears the error, while an empty text still counts as a pending one.
    link.hasPendingError = text != nullptr;
    link.pendingError = text ? text : "";
}

// The pointer is into the link's own string, so it holds only until the error is next set, cleared
// or sent.
const char* Debug_PendingError() {
    const DebugLinkState& link = DebugLink();
    return link.hasPendingError ? link.pendingError.c_str() : nullptr;
}

// The memory peak and the query host are left alone, so the peak spans sessions.
void Debug_ResetQueryState() {
    DebugLink().sampleCount = 0;
    Debug_SetPendingError(nullptr);
    Debug_SetKnownMemberNames(-1);
}

DebugMemoryStats Debug_GetMemoryStats() {
    const struct mallinfo2 m = mallinfo2();
    DebugMemoryStats s{};
    // uordblks covers the allocator's arenas only; large blocks mapped on their own are counted in
    // hblkhd. With 50 MB and 10 MB there and 15 MB in the pools, the game is shown 45 MB.
    s.heapBytes = uint64_t(m.uordblks) + uint64_t(m.hblkhd);
    s.poolBytes = MemoryManager::GetPoolBytesInUse() + ValueCellPool_Bytes();
    s.gameBytes = s.heapBytes > s.poolBytes ? s.heapBytes - s.poolBytes : 0;
    uint64_t& peak = DebugLink().peakGameBytes;
    peak = std::max(peak, s.gameBytes);
    s.peakGameBytes = peak;
    return s;
}

bool Debug_HandleReadRequest(uint32_t command, DebugRequest& request, DebugReply& reply) {
    // A reply the caller has already begun is added to, and a request already read from keeps its
    // place, so the header is not skipped twice.
    if (reply.Size() == 0) reply.Begin(command);
    if (request.Offset() == 0) request.Skip(kRequestHeaderBytes);
    bool known = true;
    // The sub-requests lie back to back with no lengths, so a writer must consume exactly its own
    // fields or the next command number is read from the wrong place. Their results are dropped,
    // and a batch always counts as known.
    if (command == 19) {
        const uint32_t n = ReadCount(request, 4);
        reply.U32(n);
        for (uint32_t i = 0; i < n && !request.Overrun(); ++i) {
            const uint32_t sub = request.U32();
            reply.U32(sub);
            ReadCommand(sub, request, reply);
        }
    } else {
        known = ReadCommand(command, request, reply);
    }
    // Reached for an unknown command too, which therefore still gets a finished reply.
    reply.Finish();
    return known;
}

// Bytes that are missing or cannot be read return false and leave the result untouched. Once
// evaluation has run, the result is written even if it failed, so callers must check the return
// value first. A null result pointer is allowed.
bool Debug_ExecuteExpression(const uint8_t* bytes, int32_t length, double* result) {
    if (!bytes || length <= 0) return false;
    DebugRequest in(bytes, size_t(length));
    DebugExpression expression;
    if (!DebugExpression_Read(in, &expression)) return false;
    RValue value;
    RValue_InitUnset(&value);
    const bool ok = DebugExpression_Evaluate(expression, &value);
    double real = 0;
    // Booleans keep their value in the same field as numbers. Kinds not listed, such as strings,
    // count as 0.
    switch (RValue_Kind(&value)) {
        case KIND_NUMBER:
        case KIND_BOOL: real = value.real; break;
        case KIND_INT32: real = value.i32; break;
        case KIND_INT64: real = double(value.i64); break;
        default: break;
    }
    RValue_Destroy(&value);
    if (result) *result = real;
    return ok;
}
