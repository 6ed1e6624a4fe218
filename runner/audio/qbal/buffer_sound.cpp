/*
 * Turns PCM blocks from the game into sounds, and strings such blocks together on one voice to
 * form a queue. Queueing a block makes a buffer sound for it and appends that sound's AL buffer to
 * the queue's voice, which is reserved when the queue has none. Each tick takes the played blocks
 * off the voice, frees their buffer sounds and, for queues that want it, records events the game
 * collects later. Freeing a queue pushes its remaining blocks through the same release path. Both
 * kinds of sound sit in slot tables in Qbal_State, and a sound index is the table's base plus the
 * slot.
 */
#include "runner/audio/qbal/buffer_sound.h"

#include <cstdio>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

namespace {
constexpr int kBufferSoundBase = 100000;
constexpr int kQueueBase = 200000;

std::vector<QBAL_QueueEvent>& Events() { return Qbal_State().sounds.queueEvents; }

// The voice bound to a queue: its sound index, not in its stop countdown.
CNoise* QueueVoice(int queueIndex) {
    CNoise* voice = nullptr;
    for (CNoise* v : Noise_Pool())
        if (v->soundIndex == queueIndex && v->countdown == 0) voice = v;
    return voice;
}

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NoQueue() { return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio queue\n"); }

// The first empty slot, else a new one at the end.
size_t TakeSlot(std::vector<CSoundAsset*>& table, CSoundAsset* sound) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) {
            table[i] = sound;
            return i;
        }
    table.push_back(sound);
    return table.size() - 1;
}

// The sound at a sound index of the table's tier; null outside it or for a free slot.
CSoundAsset* InTable(std::vector<CSoundAsset*>& table, int index, int base) {
    // Each tier spans 100000 indices. With base 100000, index 200003 gives slot 100003 and is
    // refused, so a queue index never reaches the buffer sound table.
    const int slot = index - base;
    if (slot < 0 || slot >= 100000 || static_cast<size_t>(slot) >= table.size()) return nullptr;
    return table[static_cast<size_t>(slot)];
}

ALenum FormatOf(int sampleType, int layout) {
    // Sample type 1 means 8-bit and layout 1 means stereo; other values fall back to 16-bit and
    // mono.
    const bool eight = sampleType == 1, stereo = layout == 1;
    return stereo ? (eight ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16) : (eight ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16);
}

// The slot is emptied rather than erased, because erasing would shift the later sounds to other
// indices.
void Drop(std::vector<CSoundAsset*>& table, size_t slot) {
    delete table[slot];
    table[slot] = nullptr;
}

// Frees the buffer sound whose AL buffer has this name (in slot order); its engine buffer, or -1.
int FreeBlock(ALuint name) {
    auto& table = BufferSound_Table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i] || table[i]->alBuffer.load() != static_cast<int>(name)) continue;
        int engineBuffer = -1;
        // Going through the public call also stops voices that play this buffer sound on their
        // own.
        QBAL_BufferSoundFree(kBufferSoundBase + static_cast<int>(i), &engineBuffer);
        return engineBuffer;
    }
    return -1;
}

// Unqueues `processed` played blocks one by one and frees their buffer sounds; with a queue index,
// each is recorded as that queue's event.
void ReleaseProcessed(ALuint source, ALint processed, const char* step, int queueIndex, bool shutdown) {
    for (ALint i = 0; i < processed; ++i) {
        ALuint name = 0;
        // The block leaves the source before its sound is freed, since OpenAL refuses to delete a
        // buffer that is still queued.
        qbalSourceUnqueueBuffers(source, 1, &name);
        // After a failed unqueue the name is not usable, so the rest stays queued for a later
        // call.
        if (QBAL_CHECK(step) != AL_NO_ERROR) break;
        const int engineBuffer = FreeBlock(name);
        // Blocks come off in the order they were queued, so the events keep that order too. The
        // last field is 1 for blocks released by a shutdown and 0 for those that were played out.
        if (queueIndex >= 0) Events().push_back({queueIndex, engineBuffer, static_cast<uint8_t>(shutdown ? 1 : 0)});
    }
}
}  // namespace

std::vector<CSoundAsset*>& BufferSound_Table() { return Qbal_State().sounds.bufferSounds; }

std::vector<CSoundAsset*>& Queue_Table() { return Qbal_State().sounds.queues; }

void Audio_Unqueue_Processed_Buffers(CNoise* v, int queueIndex, bool shutdown) {
    if (!v || !Audio_IsQueueIndex(v->soundIndex)) return;
    CSoundAsset* sound = Audio_GetSound(v->soundIndex);
    const bool wanted = sound && sound->isQueue && sound->queueEvents;
    const ALuint source = v->Source();
    ALint processed = 0, queued = 0;
    qbalGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    QBAL_CHECK("Getting buffers processed");
    qbalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    QBAL_CHECK("Getting buffers queued");
    // A queue that wants no events passes -1: its blocks are freed all the same, but nothing is
    // recorded.
    ReleaseProcessed(source, processed, "Unqueuing buffers", wanted ? queueIndex : -1, shutdown);
}

// Each queue's played blocks are handed back once a tick, through its live voice.
void Queue_Tick() {
    auto& queues = Queue_Table();
    for (size_t i = 0; i < queues.size(); ++i) {
        if (!queues[i]) continue;
        const int index = kQueueBase + static_cast<int>(i);
        for (CNoise* v : Noise_Pool())
            if (v->active && v->countdown == 0 && v->soundIndex == index) {
                Audio_Unqueue_Processed_Buffers(v, index, false);
                break;
            }
    }
}

void BufferSounds_DeleteAll() {
    for (auto* table : {&BufferSound_Table(), &Queue_Table()}) {
        // Free slots hold null, which delete accepts.
        for (CSoundAsset*& s : *table) delete s;
        table->clear();
    }
    Events().clear();
}

extern "C" {

int QBAL_BufferSoundCreate(const void* samples, int engineBuffer, int sampleType, int rate, int offset, int length,
                           int layout, int* out) {
    if (!samples || !out) return NullArg();
    auto& table = BufferSound_Table();
    auto* sound = new CSoundAsset;
    // The slot is taken before the AL buffer exists, so both failure paths below must drop it
    // again.
    const size_t slot = TakeSlot(table, sound);
    const int index = kBufferSoundBase + static_cast<int>(slot);
    ALuint name = 0;
    qbalGenBuffers(1, &name);
    if (QBAL_CHECK("Generating buffer") != AL_NO_ERROR) {
        Drop(table, slot);
        return Fail(QBAL_FAILED, "Failed to generate an audio buffer for a buffer sound\n");
    }
    const ALenum format = FormatOf(sampleType, layout);
    // The offset and length are in bytes, whatever the sample type.
    qbalBufferData(name, format, static_cast<const unsigned char*>(samples) + offset, length, rate);
    if (QBAL_CHECK("Buffering data") != AL_NO_ERROR) {
        // The generated buffer goes with the sound.
        sound->alBuffer.store(static_cast<int>(name));
        Drop(table, slot);
        return Fail(QBAL_FAILED, "Failed to buffer the given data\n");
    }
    sound->alBuffer.store(static_cast<int>(name));
    sound->channels = layout == 1 ? 2 : 1;
    const int frameBytes = Format_Channels(format) * Format_Bytes(format);
    // The integer division counts whole frames only. With 4-byte frames at 44100 Hz, 176400 bytes
    // are 44100 frames, or 1 second.
    sound->duration = static_cast<float>(length / frameBytes) / static_cast<float>(rate);
    sound->sourceBuffer = engineBuffer;
    char text[32];
    std::snprintf(text, sizeof text, "buffer sound: %d", index);
    sound->name = text;
    *out = index;
    return QBAL_OK;
}

int QBAL_BufferSoundFree(int index, int* outEngineBuffer) {
    if (!outEngineBuffer) return NullArg();
    auto& table = BufferSound_Table();
    CSoundAsset* sound = InTable(table, index, kBufferSoundBase);
    if (!sound) return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing buffer sound\n");
    // Voices must stop before the sound they refer to is deleted.
    for (CNoise* v : Noise_Pool())
        if (v->active && v->soundIndex == index) Audio_StopSoundNoise(v, true);
    *outEngineBuffer = sound->sourceBuffer;
    Drop(table, static_cast<size_t>(index - kBufferSoundBase));
    return QBAL_OK;
}

// Fixes the format for all blocks queued later; no voice is reserved until the first block
// arrives.
int QBAL_QueueCreate(int sampleType, int rate, int layout, int eventFlag, int* out) {
    if (!out) return NullArg();
    auto* queue = new CSoundAsset;
    // A queue has no AL buffer of its own; its sound comes from the blocks.
    queue->alBuffer.store(-1);
    queue->channels = 1;
    queue->sampleRate = rate;
    queue->queueFormat = sampleType;
    queue->queueLayout = layout;
    queue->isQueue = true;
    queue->queueEvents = eventFlag != 0;
    const int index = kQueueBase + static_cast<int>(TakeSlot(Queue_Table(), queue));
    QBAL_LOG(5, "create queue %d\n", index);
    *out = index;
    return QBAL_OK;
}

int QBAL_QueueBuffer(int queueIndex, const void* samples, int engineBuffer, int offset, int length, int* out) {
    if (!samples || !out) return NullArg();
    CSoundAsset* queue = InTable(Queue_Table(), queueIndex, kQueueBase);
    if (!queue) return NoQueue();
    int blockIndex = -1;
    // The result code is not looked at: a failed creation leaves blockIndex at -1, and the lookup
    // below then decides.
    QBAL_BufferSoundCreate(samples, engineBuffer, queue->queueFormat, queue->sampleRate, offset, length,
                           queue->queueLayout, &blockIndex);
    CSoundAsset* block = Audio_GetSound(blockIndex);
    if (!block) return Fail(QBAL_FAILED, "Failed to create a buffer sound from a given buffer\n");
    CNoise* voice = QueueVoice(queueIndex);
    // Later blocks join the voice found here, so a voice is reserved only for the first block or
    // after the earlier voice has gone.
    if (!voice) {
        AudioPlayParams request{};
        request.kind = 0;
        request.sound = queueIndex;
        request.priority = 10;
        request.loop = 0;
        request.gain = 1;
        request.offset = -1;
        request.pitch = 1;
        request.listenerMask = 1;
        voice = Audio_GetSoundSourceToPlay(queueIndex, 10.0f);
        if (!voice) {
            int ignored;
            // The block was never queued, so it is freed directly and no event is recorded; the
            // caller learns from the error that its buffer is not in use. The call refuses a null
            // pointer, hence the unused variable.
            QBAL_BufferSoundFree(blockIndex, &ignored);
            return Fail(QBAL_FAILED, "Failed to reserve a voice for an audio queue\n");
        }
        Noise_SetUp(voice, queue, request, nullptr);
    }
    const ALuint name = static_cast<ALuint>(block->alBuffer.load());
    qbalSourceQueueBuffers(voice->Source(), 1, &name);
    QBAL_CHECK("Queueing source buffer");
    // A looping source does not report its buffers as processed, so the tick would never get
    // blocks back.
    qbalSourcei(voice->Source(), AL_LOOPING, 0);
    QBAL_CHECK("Setting source loop state");
    *out = voice->id;
    return QBAL_OK;
}

int QBAL_QueueFree(int queueIndex) {
    auto& table = Queue_Table();
    CSoundAsset* queue = InTable(table, queueIndex, kQueueBase);
    if (!queue) return NoQueue();
    CNoise* voice = QueueVoice(queueIndex);
    if (voice) {
        const ALuint source = voice->Source();
        // Playing and stopping at once marks every queued block as played.
        qbalSourcePlay(source);
        QBAL_CHECK("Playing source");
        qbalSourceStop(source);
        QBAL_CHECK("Stopping source");
        ALint processed = 0;
        qbalGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        QBAL_CHECK("Getting source buffers processed");
        // Must come before the queue is dropped, as it reads the queue's event flag. The events
        // are marked as shutdown and stay in the shared list after the queue is gone.
        ReleaseProcessed(source, processed, "Unqueueing source buffer", queue->queueEvents ? queueIndex : -1, true);
        Audio_StopSoundNoise(voice, true);
    }
    Drop(table, static_cast<size_t>(queueIndex - kQueueBase));
    return QBAL_OK;
}

int QBAL_QueueGetEventCount(int* out) {
    if (!out) return NullArg();
    *out = static_cast<int>(Events().size());
    return QBAL_OK;
}

// The array must hold as many events as QBAL_QueueGetEventCount reports. Taking them empties the
// list for all queues, so each event is delivered once.
int QBAL_QueueTakeEvents(QBAL_QueueEvent* out) {
    if (!out) return NullArg();
    for (size_t i = 0; i < Events().size(); ++i) out[i] = Events()[i];
    Events().clear();
    return QBAL_OK;
}

}  // extern "C"
