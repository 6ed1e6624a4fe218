/*
 * Wraps the audio library for the runner: it starts and stops it, passes play and stream requests
 * on, and turns what the library reports into events for the game. Once a frame the tick runs the
 * library, then drains ended voices, played queue blocks, loaded groups, released group files and
 * recorded input in that order. Result codes go through one reporting function that returns them
 * unchanged, so a call can be reported and tested in one expression. A set of sounds whose files
 * were found is shared by the play and stream calls.
 */
#include "runner/audio/audio_interface.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/devices/qbal_services.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/event_codes.h"
#include "runner/core/memory_manager.h"
#include "runner/core/async/async_events.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/core/game_options_state.h"
#include "runner/core/core_state.h"

namespace {
bool g_noAudio = false;
// Sound indices whose streamed file was seen on disk, so only the first successful check costs a
// file lookup. An index leaves the set when its stream is destroyed, so a later sound under that
// index is checked again.
std::unordered_set<int32_t> g_foundStreams;

// Group files the library no longer uses were read by the runner, which frees them.
void FreeReleasedGroupData() {
    void* released;
    while (Audio_ReportError(QBAL_GroupPollReleasedData(&released)) == QBAL_OK) MemoryManager::Free(released);
}

// The game owns the posted map.
void Post(int32_t eventType, std::initializer_list<DsMapItem> items) {
    AsyncEvent_Post(DsMap_CreateFromList(items), eventType);
}
// Each capturing input's samples of this frame reach the game as event 73 with a buffer. Every input
// is read by its own handle: handles are reused, so an open one can lie above the count of inputs.
void PostRecordedAudio() {
    int count = 0;
    if (Audio_ReportError(QBAL_InputGetActiveCount(&count)) != QBAL_OK || count <= 0) return;
    // Filled with -1 so that a slot the library leaves unwritten is skipped below.
    std::vector<int> handles(static_cast<size_t>(count), -1);
    if (Audio_ReportError(QBAL_InputGetActiveHandles(handles.data())) != QBAL_OK) return;
    for (int handle : handles) {
        if (handle < 0) continue;
        int bytes = 0;
        if (Audio_ReportError(QBAL_InputGetAvailable(handle, &bytes)) != QBAL_OK || bytes <= 0) continue;
        // A new buffer is made for each input and each frame; it travels with the event, and only
        // a failed read destroys it here.
        const int index = Buffer_Create(bytes, eBuffer_Fast, 0);
        IBuffer* buffer = Buffer_Lookup(index);
        if (!buffer || Audio_ReportError(QBAL_InputRead(handle, buffer->m_pData, bytes)) != QBAL_OK) {
            Console_PrintfDebug("Error: Failed to fetch data for audio input handle %d\n", handle);
            Buffer_Destroy(index);
            // One failed read ends the pass, so the inputs after it post nothing this frame.
            return;
        }
        buffer->m_UsedSize = std::min(bytes, buffer->m_Size);
        AsyncEvent_PostWithBuffer(DsMap_CreateFromList({{"buffer_id", double(index), nullptr},
                                                        {"channel_index", double(handle), nullptr},
                                                        {"data_len", double(bytes), nullptr}}),
                                  index, kAsyncAudioRecording);
    }
}
}  // namespace

void Audio_SetNoAudio(bool off) { g_noAudio = off; }
bool Audio_IsOff() { return g_noAudio; }

int Audio_ReportError(int code) {
    // Nothing pending is the normal end of the polling loops, so it must not print a warning each
    // frame.
    if (code == QBAL_OK || code == QBAL_NOTHING_PENDING) return code;
    if (code >= 1 && code <= 7) Console_PrintfDebug("Warning: %s", QBAL_GetLastError());
    else Console_PrintfDebug("[qbal] Unknown error - please report this as a bug!\n");
    return code;
}

// The platform services go in before the library starts, and the main bus is made after it.
void Audio_Init() {
    if (g_noAudio) return;
    Audio_ReportError(Audio_InstallPlatformServices());
    Audio_ReportError(QBAL_Init());
    AudioBus_CreateMain();
}

void Audio_Tick() {
    if (g_noAudio) return;
    Audio_ReportError(QBAL_Tick());
    QBAL_PlaybackEnded ended;
    // Several voices can end in one frame, so the poll repeats until the library has nothing more
    // or reports an error.
    while (Audio_ReportError(QBAL_PollPlaybackEnded(&ended)) == QBAL_OK)
        Post(kAsyncAudioPlaybackEnded, {{"sound_id", double(ended.soundInstanceId), nullptr},
                  {"asset_id", double(ended.soundIndex), nullptr},
                  {"was_stopped", ended.wasStopped ? 1.0 : 0.0, nullptr}});
    Audio_ProcessQueueEvents();
    // The game learns of a finished group load here, not from the return value of Audio_GroupLoad.
    int group;
    while (Audio_ReportError(QBAL_GroupPollLoaded(&group)) == QBAL_OK)
        Post(kAsyncSaveLoad, {{"type", 0, "audiogroup_load"}, {"group_id", double(group), nullptr}});
    FreeReleasedGroupData();
    PostRecordedAudio();
}

// The no-audio flag is not tested here: a caller tests it first, as Audio_Tick does.
void Audio_ProcessQueueEvents() {
    int count = 0;
    if (Audio_ReportError(QBAL_QueueGetEventCount(&count)) != QBAL_OK || count <= 0) return;
    std::vector<QBAL_QueueEvent> events(static_cast<size_t>(count));
    if (Audio_ReportError(QBAL_QueueTakeEvents(events.data())) != QBAL_OK) return;
    for (const QBAL_QueueEvent& e : events) {
        // The use is dropped before the event is posted, so the buffer is already released by this
        // block when the game handles the event.
        Audio_DropBufferUse(e.buffer);
        Post(kAsyncAudioPlayback, {{"queue_id", double(e.queue), nullptr},
                  {"buffer_id", double(e.buffer), nullptr},
                  {"queue_shutdown", double(e.shutdown), nullptr}});
    }
}

void Audio_Shutdown() {
    if (g_noAudio) return;
    // Bus handles restart with the library: structs still alive must not free a new run's buses.
    AudioBus_ForgetAll();
    Audio_ReportError(QBAL_Shutdown());
    // The groups still loaded hand their files back at shut-down; a restarted run starts with no
    // sound known to exist.
    FreeReleasedGroupData();
    g_foundStreams.clear();
}

void Audio_StopAll(bool immediate) {
    if (g_noAudio) return;
    Audio_ReportError(QBAL_AudioStopAll(immediate));
}

// Without audio the flag stays 0, so the game still gets its event, with the status "unavailable".
void Audio_PostSystemStatus() {
    int available = 0;
    if (!g_noAudio) Audio_ReportError(QBAL_EngineIsAvailable(&available));
    Post(kAsyncSystem, {{"event_type", 0, "audio_system_status"}, {"status", 0, available ? "available" : "unavailable"}});
}

void AudioPlayParams_Init(AudioPlayParams* p) {
    *p = AudioPlayParams{};
    p->kind = 0;
    // Sound and emitter start at -1, the value the play and stream calls here also return for
    // nothing.
    p->sound = -1;
    p->gain = 1.0;
    p->offset = -1.0;
    p->pitch = 1.0;
    p->listenerMask = 1;
    p->falloffFactor = 1.0f;
    p->emitter = -1;
}

int Audio_PlaySound(const AudioPlayParams& params) {
    if (g_noAudio) return -1;
    const char* path = nullptr;
    Audio_ReportError(QBAL_AssetGetPath(params.sound, &path));
    // A sound without a path skips the file check. A missing file is not remembered, so the next
    // play looks for it again.
    if (path && !g_foundStreams.count(params.sound)) {
        if (File_ExistsForRead(path)) g_foundStreams.insert(params.sound);
        else Error_Raise("Failed to find streamed sound with path '%s'\n", path);
    }
    int id = -1;
    Audio_ReportError(QBAL_AudioPlay(&params, &id));
    return id;
}

int32_t Audio_CreateStream(const char* name) {
    if (g_noAudio) return -1;
    char path[1024];
    // The save area is asked first, so a saved file hides a game file of the same name.
    if (LoadSave_SaveFileExists(name)) {
        SaveArea_ResolveSavePath(path, sizeof path, name);
    } else if (File_ExistsForRead(name)) {
        SaveArea_ResolveReadPath(path, sizeof path, name);
    } else {
        Error_Raise("audio_create_stream: could not find file '%s'\n", name);
        return -1;
    }
    int index = -1;
    if (Audio_ReportError(QBAL_StreamCreate(path, &index)) != QBAL_OK) return -1;
    // Recorded as found at once, so the first play does not look for the file again.
    g_foundStreams.insert(index);
    return index;
}

int Audio_DestroyStream(int32_t sound) {
    if (g_noAudio) return -1;
    if (Audio_ReportError(QBAL_StreamDestroy(sound)) != QBAL_OK) return -1;
    g_foundStreams.erase(sound);
    return 1;
}

void Audio_SyncGroupSetDebug(int group) {
    if (g_noAudio) return;
    // Bit 0x20 is the one that makes the overlay draw the sync group; -1 clears the whole word.
    Core_State().options.debugFlags = group == -1 ? 0u : 0x40000020u;  // replaced, not combined
    Audio_ReportError(QBAL_SyncGroupSetDebug(group));
}

int Audio_FindByName(const char* name) {
    if (g_noAudio) return -1;
    int slot = -1;
    // The result is not reported, so asking for an unknown name prints no warning.
    QBAL_AssetFindByName(name, &slot);
    return slot;
}

std::string Audio_GetName(int id) {
    const char* name = nullptr;
    if (!g_noAudio) Audio_ReportError(QBAL_AudioGetName(id, &name));
    // The name is copied into the returned string, so the caller does not depend on the library's
    // pointer.
    return name ? name : "<undefined>";
}

bool Audio_Exists(int id) {
    int exists = 0;
    if (!g_noAudio) Audio_ReportError(QBAL_AudioExists(id, &exists));
    return exists != 0;
}

void Audio_GetAllIds(std::vector<int32_t>* list) {
    if (g_noAudio) return;
    int count = 0;
    Audio_ReportError(QBAL_AssetGetCount(&count));
    // The list only grows, to give the library room for count ids. A list of 10 with a count of 4
    // stays at 10, so its size does not tell how many ids there are.
    if (static_cast<int>(list->size()) < count) list->resize(static_cast<size_t>(count), 0);
    if (count > 0) Audio_ReportError(QBAL_AssetGetIds(list->data()));
}
