/*
 * Loads audio group files and passes their samples to the audio library without copying them. A
 * load checks the group's state, reads the whole file into memory and links it into a pending
 * list, which is worked through before the call returns. Parsing yields pointers into the file's
 * own memory, so that memory must stay while the library uses the group: a successful load leaves
 * it with the library, and a failed one frees it here.
 */
#include "runner/audio/audio_group_file.h"

#include <cstdio>
#include <cstring>

#include "runner/audio/audio_interface.h"
#include "runner/core/memory_manager.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"

namespace {

constexpr uint32_t kTagAudo = 0x4F445541;

// Copied bytewise because an offset in the file need not be aligned for a 32-bit read.
uint32_t U32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

struct PendingGroupLoad {
    PendingGroupLoad* next;
    char* fileName;
    int32_t state;
    char* data;
    int32_t size;
    int32_t groupId;
};
PendingGroupLoad* g_pending = nullptr;

const char* StateText(int state) {
    switch (state) {
        case 1: return "currently loading";
        case 2: return "already loaded";
        case 3: return "currently unloading";
        default: return "in an unknown state";
    }
}

// Hands one complete group file to the library, or rejects it with the format error.
void ProcessOne(PendingGroupLoad* p) {
    AudioGroupFileView view;
    if (AudioGroupFile_Parse(p->data, static_cast<size_t>(p->size), &view)) {
        // An entry's place in the file is its asset index in the group, so empty entries are
        // passed on as null rather than skipped.
        for (size_t i = 0; i < view.entries.size(); ++i)
            Audio_ReportError(QBAL_GroupSetAssetData(p->groupId, static_cast<int>(i), view.entries[i]));
        if (Audio_ReportError(QBAL_GroupLoad(p->groupId, p->data)) == QBAL_OK) return;
        // Refused: the assets must not keep pointers into data that is freed now.
        for (size_t i = 0; i < view.entries.size(); ++i)
            QBAL_GroupSetAssetData(p->groupId, static_cast<int>(i), nullptr);
    } else {
        Console_Printf("Format error loading %s, id=%08x, size=%08x\n", p->fileName, view.tag, view.length);
    }
    // Reached only after a format error or a refusal; an accepted file has already returned above.
    MemoryManager::Free(p->data);
}

void ProcessPendingGroupLoads() {
    // link points at the pointer that leads to the current node, so unlinking the head needs no
    // special case. After an unlink it stays put, as it already leads to the next node.
    for (PendingGroupLoad** link = &g_pending; *link;) {
        PendingGroupLoad* p = *link;
        if (p->state != 2) {
            link = &p->next;
            continue;
        }
        ProcessOne(p);
        *link = p->next;
        MemoryManager::Free(p->fileName);
        MemoryManager::Free(p);
    }
}

}  // namespace

bool AudioGroupFile_Parse(const void* bytes, size_t size, AudioGroupFileView* view) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    *view = {};
    if (!b || size < 16) return false;
    view->tag = U32(b + 8);
    view->length = U32(b + 12);
    if (view->length == 0 || view->tag != kTagAudo || size < 20) return false;
    uint64_t count = U32(b + 16);
    // The 64-bit count keeps the product from wrapping. With a count of 3 the offset table ends at
    // 20 + 12 = 32, so a file of 31 bytes is rejected.
    if (20 + count * 4 > size) return false;
    view->entries.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t offset = U32(b + 20 + i * 4);
        if (offset == 0) {
            view->entries.push_back(nullptr);
            continue;
        }
        // The first test must pass before the entry's byte count can be read for the second.
        if (offset + 4 > size || offset + 4 + U32(b + offset) > size) return false;
        view->entries.push_back(b + offset);
    }
    return true;
}

bool Audio_GroupLoad(int group) {
    if (Audio_IsOff()) return false;
    int count = 0;
    Audio_ReportError(QBAL_GroupGetCount(&count));
    if (group == 0 || group >= count) return false;
    int state = 0;
    if (Audio_ReportError(QBAL_GroupGetState(group, &state)) != QBAL_OK) return false;
    if (state != 0) {
        const char* name = "";
        Audio_ReportError(QBAL_GroupGetName(group, &name));
        Console_PrintfDebug("audio_group_load() -> Group '%s' is %s\n", name, StateText(state));
        return false;
    }
    char fileName[128];
    std::snprintf(fileName, sizeof fileName, "audiogroup%d.dat", group);
    int32_t size = 0;
    char* data = File_LoadFromSaveOrRead(fileName, &size);
    if (!data) {
        Console_Printf("Failed to load %s\n", fileName);
        return false;
    }
    auto* p = static_cast<PendingGroupLoad*>(VH_ALLOC(sizeof(PendingGroupLoad)));
    size_t nameLength = std::strlen(fileName) + 1;
    char* nameCopy = static_cast<char*>(VH_ALLOC(nameLength));
    std::memcpy(nameCopy, fileName, nameLength);
    *p = {g_pending, nameCopy, 2, data, size, group};
    g_pending = p;
    // The new node is already in state 2, so it is processed and freed within this call. True
    // therefore means the file was read, while a rejected one shows only in the console.
    ProcessPendingGroupLoads();
    return true;
}

bool Audio_GroupUnload(int group) {
    // The default group and an unknown index still get the library's warning: those are the game's faults.
    int state = 0;
    // If the state query fails, the unload call still runs and its result decides the answer.
    if (group != 0 && Audio_ReportError(QBAL_GroupGetState(group, &state)) == QBAL_OK && state != 2) return false;
    return Audio_ReportError(QBAL_GroupUnload(group)) == QBAL_OK;
}
