// The listener's state operations: save, load, compress, decompress, dump and the blocks.
#include "runner/rollback/session_listener.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "runner/core/base/console.h"
#include "runner/core/base/random.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/memory_manager.h"
#include "runner/rollback/frame_state.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_records.h"
#include "runner/rollback/state_bytes.h"
#include "runner/rollback/state_diff.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"

namespace {

// A copy: the state is read through an IBuffer, which owns its memory; the back end keeps and
// frees its own block.
std::unique_ptr<IBuffer> FixedCopy(const uint8_t* bytes, int64_t size) {
    auto b = std::make_unique<IBuffer>(int(size), eBuffer_Fixed, 1);
    if (size > 0) b->WriteBytes(bytes, size, 1);
    b->Rewind();
    return b;
}

uint8_t* NewBlock(const void* bytes, size_t size) {
    // malloc'd: the back ends give blocks back through FreeBuffer, which frees with free. One byte for an empty
    // block, so it is never null.
    auto* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(block, bytes, size);
    return block;
}

}  // namespace

namespace Rollback {

bool VHSessionListener::SaveState(uint8_t** bytes, int32_t* size, int32_t** ids, int32_t* idsSize) {
    IBuffer b(128, eBuffer_Grow, 1);
    State_Put<uint64_t>(&b, uint64_t(Rollback_Config().currentFrame));
    State_Put<int32_t>(&b, Room_CurrentIndex());
    const std::vector<int32_t> saved = State_WriteInstances(&b);
    InputBlock& previous = Rollback_PreviousInputs();
    // The previous inputs and the generator are part of the frame: pressed and released edges and random draws
    // after a rollback must come out as they did the first time.
    if (previous.Size() > 0) b.WriteBytes(previous.Data(), previous.Size(), 1);
    RandomState random{};
    Random_SaveState(&random);
    b.WriteBytes(&random, sizeof random, 1);
    *bytes = NewBlock(b.m_pData, size_t(b.m_Position));
    *size = b.m_Position;
    // The id list starts with its count, then the instance id behind each saved position.
    std::vector<int32_t> list{int32_t(saved.size())};
    list.insert(list.end(), saved.begin(), saved.end());
    *ids = reinterpret_cast<int32_t*>(NewBlock(list.data(), list.size() * sizeof(int32_t)));
    *idsSize = int32_t(list.size() * sizeof(int32_t));
    return true;
}

bool VHSessionListener::LoadState(const uint8_t* bytes, int32_t size, const int32_t* ids) {
    if (!bytes || size < 0) return false;
    std::unique_ptr<IBuffer> b = FixedCopy(bytes, size);
    uint64_t frame = 0;
    int32_t room = 0;
    if (!State_Get(b.get(), &frame) || !State_Get(b.get(), &room)) return false;
    Rollback_Config().currentFrame = int64_t(frame);
    Run_SetRollbackFrame(int64_t(frame));
    // Without an id list every managed instance is made anew, in the saved room.
    if (!ids) {
        if (room != Room_CurrentIndex()) Run_SwitchRoom(room);
        State_RemoveManagedInstances();
    }
    if (!State_ReadInstances(b.get(), ids)) return false;
    InputBlock& previous = Rollback_PreviousInputs();
    RandomState random{};
    if (b->ReadBytes(previous.Data(), previous.Size(), 1) != previous.Size() ||
        b->ReadBytes(&random, sizeof random, 1) != int64_t(sizeof random))
        return false;
    Random_RestoreState(&random);
    return true;
}

bool VHSessionListener::CompressState(const uint8_t* bytes, uint32_t size, uint8_t** out, uint32_t* outSize) {
    std::unique_ptr<IBuffer> b = FixedCopy(bytes, size);
    int packedSize = 0;
    uint8_t* packed = size ? b->Compress(0, int(size), &packedSize) : nullptr;
    const bool ok = packed && packedSize > 0;
    if (ok) {
        *out = NewBlock(packed, size_t(packedSize));
        *outSize = uint32_t(packedSize);
    }
    VH_FREE(packed);
    return ok;
}

bool VHSessionListener::DecompressState(const uint8_t* bytes, uint32_t size, uint8_t** out, uint32_t* outSize) {
    std::unique_ptr<IBuffer> b = FixedCopy(bytes, size);
    int plainSize = 0;
    uint8_t* plain = size ? b->Decompress(&plainSize) : nullptr;
    const bool ok = plain && plainSize > 0;
    if (ok) {
        *out = NewBlock(plain, size_t(plainSize));
        *outSize = uint32_t(plainSize);
    }
    VH_FREE(plain);
    return ok;
}

bool VHSessionListener::DumpState(const char*, const uint8_t* bytes, int32_t size) {
    Console_Printf("--------------------------\n");
    State_PrintSummary(bytes, size);
    Console_Printf("\n");
    for (int32_t i = 0; i < size; ++i) {
        Console_Printf("%02x ", bytes[i]);
        if ((i + 1) % 32 == 0) Console_Printf("\n");
    }
    Console_Printf("\n--------------------------\n");
    return false;
}

bool VHSessionListener::CompareStates(const uint8_t* first, int32_t firstSize, const uint8_t* second,
                                      int32_t secondSize) {
    StateDiff().Run(first, firstSize, second, secondSize);
    return true;
}

void* VHSessionListener::AllocBuffer(uint32_t size) { return std::malloc(size ? size : 1); }
void VHSessionListener::FreeBuffer(void* block) { std::free(block); }

}  // namespace Rollback
