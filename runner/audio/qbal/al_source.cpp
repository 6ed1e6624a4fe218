// AL-style sources: generation and recycling, parameters, the state machine and buffer queues.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/qbal_state.h"

namespace {

using Lock = std::lock_guard<qbal::TableMutex>;

// Integer getters of float fields truncate; values beyond the integer range saturate.
ALint Truncate(float v) {
    // NaN is the one value unequal to itself; it reads as 0.
    if (!(v == v)) return 0;
    // The constant rounds to 2147483648 as a float, so this catches the first value the cast could
    // not hold. In range, the cast drops the fraction: -2.7 gives -2.
    if (v >= 2147483647.0f) return std::numeric_limits<ALint>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<ALint>::min();
    return static_cast<ALint>(v);
}

// Both ends are included, and NaN fails both comparisons, so it counts as out of range.
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Clamps to the current buffer's length, so a request for frame 22050 in a buffer of 10000 frames
// lands on 10000, just past its last frame. Without a buffer the position is unchanged.
void SetPlayPosition(ALSourceRecord* s, double frames) {
    if (!s->currentBuffer) return;
    double limit = s->currentBuffer->length;
    s->playPosition = static_cast<uint32_t>(std::min(frames, limit));
}

// Paused counts too, so offset getters keep reporting the position during a pause and give 0 for
// an initial or stopped source.
bool Playing(const ALSourceRecord* s) { return s->state == AL_PLAYING || s->state == AL_PAUSED; }

// Returns false when the parameter is not a float field of sources.
bool ReadFloat(const ALSourceRecord* s, ALenum parameter, float* out) {
    // Shared by the float and integer getters, so a case added here becomes readable through both.
    switch (parameter) {
        case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; return true;
        case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; return true;
        case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; return true;
        case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; return true;
        case AL_MAX_DISTANCE: *out = s->maxDistance; return true;
        case AL_DOPPLER_SCALE_QB: *out = s->dopplerScale; return true;
        // The frequency test guards the division. Frame 22050 at 44100 Hz reads as 0.5 seconds.
        case AL_SEC_OFFSET:
            *out = Playing(s) && s->currentBuffer && s->currentBuffer->frequency
                       ? static_cast<float>(s->playPosition) / static_cast<float>(s->currentBuffer->frequency)
                       : 0.0f;
            return true;
        case AL_SAMPLE_OFFSET: *out = Playing(s) ? static_cast<float>(s->playPosition) : 0.0f; return true;
        case AL_BYTE_OFFSET: *out = 0; return true;
        default: return false;
    }
}

// The source a getter reads: null, with the error recorded, for a null out or an unknown name.
ALSourceRecord* GetterSource(ALCcontext_struct* c, ALuint name, const void* out) {
    // The pointer is checked before the name, so a null out with an unknown name records
    // AL_INVALID_VALUE. Setters differ: they ignore an unknown name without recording an error.
    if (!out) {
        qbalSetError(AL_INVALID_VALUE);
        return nullptr;
    }
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s) qbalSetError(AL_INVALID_NAME);
    return s;
}

}  // namespace

// Recycled records first (their names come back with them), else new names from the counter.
void qbalGenSources(int n, ALuint* names) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c || !names) return;
    Lock hold(c->lock);
    for (int i = 0; i < n; ++i) {
        // The free list is a stack linked through next alone, so the source deleted last is the
        // first to be reused.
        ALSourceRecord* s = c->freeSources;
        if (s) {
            c->freeSources = s->next;
        } else {
            s = qbal::New<ALSourceRecord>();
            s->name = c->nextSourceName++;
        }
        // Links the record at the tail of the live list. An empty list has a null tail, in which
        // case the head is set instead.
        s->next = nullptr;
        s->prev = c->sourceTail;
        (c->sourceTail ? c->sourceTail->next : c->sourceHead) = s;
        c->sourceTail = s;
        names[i] = s->name;
    }
}

// The records move to the free list; their buffers stay with the context.
void qbalDeleteSources(int n, const ALuint* names) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c || !names) return;
    Lock hold(c->lock);
    for (int i = 0; i < n; ++i) {
        ALSourceRecord* s = Context_FindSource(c, names[i]);
        // Unknown names are skipped and the rest of the array is still processed. A name given
        // twice is skipped the second time, as its record has left the live list.
        if (!s) continue;
        (s->prev ? s->prev->next : c->sourceHead) = s->next;
        (s->next ? s->next->prev : c->sourceTail) = s->prev;
        // Both neighbours were relinked first, since reusing next for the free list destroys the
        // record's place in the live list.
        s->prev = nullptr;
        s->next = c->freeSources;
        c->freeSources = s;
    }
}

bool qbalIsSource(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return false;
    Lock hold(c->lock);
    return Context_FindSource(c, name) != nullptr;
}

// Out-of-range values leave the field as it was and record AL_INVALID_VALUE.
void qbalSourcef(ALuint name, ALenum parameter, float v) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s) return;
    // Writes the field only when the caller's range test passed, so each case below is one field
    // with its own limits.
    auto set = [&](float& field, bool ok) {
        if (!ok) return qbalSetError(AL_INVALID_VALUE);
        field = v;
    };
    switch (parameter) {
        case AL_CONE_INNER_ANGLE: return set(s->coneInnerAngle, InRange(v, 0, 360));
        case AL_CONE_OUTER_ANGLE: return set(s->coneOuterAngle, InRange(v, 0, 360));
        case AL_PITCH:
            // Zero is accepted but stored as 0.001, so the pitch set here is never zero; negative
            // values and NaN are errors.
            if (!(v >= 0)) return qbalSetError(AL_INVALID_VALUE);
            s->pitch = std::max(v, 0.001f);
            return;
        // Sets the target, while qbalGetSourcef reads currentGain, so a gain just set need not be
        // the one read back.
        case AL_GAIN: return set(s->targetGain, v >= 0);
        case AL_MIN_GAIN: return set(s->minGain, InRange(v, 0, 1));
        case AL_MAX_GAIN: return set(s->maxGain, InRange(v, 0, 1));
        case AL_REFERENCE_DISTANCE: return set(s->referenceDistance, v >= 0);
        case AL_ROLLOFF_FACTOR: return set(s->rolloffFactor, v >= 0);
        case AL_CONE_OUTER_GAIN: return set(s->coneOuterGain, InRange(v, 0, 1));
        case AL_MAX_DISTANCE: return set(s->maxDistance, v >= 0);
        case AL_DOPPLER_SCALE_QB: return set(s->dopplerScale, InRange(v, 0, 1));
        case AL_SEC_OFFSET:
        case AL_SAMPLE_OFFSET:
        case AL_BYTE_OFFSET:
            // The three offsets share this test; it also keeps NaN and negative values from
            // reaching the unsigned conversion in SetPlayPosition.
            if (!(v >= 0)) return qbalSetError(AL_INVALID_VALUE);
            // Seconds need the buffer's rate, so they are ignored when there is no current buffer.
            // At 44100 Hz, 0.5 becomes frame 22050, rounded down and then clamped to the length.
            if (parameter == AL_SEC_OFFSET && s->currentBuffer)
                SetPlayPosition(s, std::floor(static_cast<double>(s->currentBuffer->frequency) * v));
            if (parameter == AL_SAMPLE_OFFSET) SetPlayPosition(s, std::floor(v));
            return;
        default: return qbalSetError(AL_INVALID_ENUM);
    }
}

void qbalSource3f(ALuint name, ALenum parameter, float x, float y, float z) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s) return;
    // Picks the three-float field to write; null stands for a parameter that is not a source
    // vector.
    float* target = parameter == AL_POSITION    ? s->position
                    : parameter == AL_DIRECTION ? s->direction
                    : parameter == AL_VELOCITY  ? s->velocity
                                                : nullptr;
    if (!target) return qbalSetError(AL_INVALID_ENUM);
    target[0] = x, target[1] = y, target[2] = z;
}

void qbalSourcei(ALuint name, ALenum parameter, ALint v) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s) return;
    switch (parameter) {
        case AL_SOURCE_RELATIVE:
        case AL_LOOPING:
            // Flags take exactly 0 or 1; other values are an error and do not count as true.
            if (v != 0 && v != 1) return qbalSetError(AL_INVALID_VALUE);
            (parameter == AL_LOOPING ? s->looping : s->headRelative) = v != 0;
            return;
        case AL_BUFFER:
            // A source that is playing or paused keeps its buffer; it has to be stopped before
            // another is attached.
            if (s->state != AL_INITIAL && s->state != AL_STOPPED) return qbalSetError(AL_INVALID_VALUE);
            // Zero detaches the buffer, and an unknown name ends the same way because the search
            // returns null.
            s->currentBuffer = v ? Context_FindBuffer(c, static_cast<ALuint>(v)) : nullptr;
            // The old position belonged to the previous buffer, so the new one starts at its first
            // frame.
            s->playPosition = 0;
            if (!s->currentBuffer) s->buffersProcessed = 0;
            return;
        case AL_DISTANCE_MODEL_QB: s->distanceModel = v; return;
        case AL_DRY_MIX_QB:
            if (v != 0) s->dryMix = true;
            return;
        default: return qbalSetError(AL_INVALID_ENUM);
    }
}

// Loop points are the current buffer's, in seconds of its rate; the start stays below the end and
// the end within the buffer.
void qbalSourced(ALuint name, ALenum parameter, double seconds) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s) return;
    if (parameter != AL_LOOP_START_QB && parameter != AL_LOOP_END_QB) return qbalSetError(AL_INVALID_ENUM);
    // The points are stored in the buffer's record, so they hold for every source that uses this
    // buffer, not just the named one.
    ALBufferRecord* b = s->currentBuffer;
    if (!b) return;
    // Truncated through a signed 64-bit value so a negative time wraps to a huge unsigned one.
    uint32_t frames = static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(b->frequency) * seconds));
    if (parameter == AL_LOOP_START_QB) {
        // A loopEnd of 0 stands for the whole buffer, so the length is the limit then.
        uint32_t end = b->loopEnd ? b->loopEnd : b->length;
        // Keeps the start at least one frame below the end: with an end of 4000, a request for
        // 5000 gives 3999. An end of 0 gives 0, avoiding an unsigned wrap in end - 1.
        b->loopStart = std::min(frames, end > 0 ? end - 1 : 0u);
    } else {
        // A time that comes to zero frames means the end of the buffer.
        uint32_t e = frames ? frames : b->length;
        // The inner limits keep the end above loopStart, the outer one keeps it within the buffer.
        // With length 1000 and loopStart 600, a request for 300 gives 601 and one for 5000 gives
        // 1000.
        b->loopEnd = std::min(b->length, std::max(e, std::min(b->length, b->loopStart + 1)));
    }
}

void qbalGetSourcef(ALuint name, ALenum parameter, float* out) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = GetterSource(c, name, out);
    if (!s) return;
    // These cases are missing from ReadFloat, so they can be read only as floats; qbalGetSourcei
    // records AL_INVALID_ENUM for them.
    switch (parameter) {
        case AL_PITCH: *out = s->pitch; return;
        case AL_GAIN: *out = s->currentGain; return;
        case AL_MIN_GAIN: *out = s->minGain; return;
        case AL_MAX_GAIN: *out = s->maxGain; return;
        case AL_CONE_OUTER_GAIN: *out = s->coneOuterGain; return;
        default:
            if (!ReadFloat(s, parameter, out)) qbalSetError(AL_INVALID_ENUM);
    }
}

void qbalGetSourcei(ALuint name, ALenum parameter, ALint* out) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = GetterSource(c, name, out);
    if (!s) return;
    float f;
    switch (parameter) {
        case AL_SOURCE_RELATIVE: *out = s->headRelative; return;
        case AL_LOOPING: *out = s->looping; return;
        // Tells only whether a buffer is attached; the result is 1 or 0, not the buffer's name.
        case AL_BUFFER: *out = s->currentBuffer ? 1 : 0; return;
        case AL_SOURCE_STATE: *out = s->state; return;
        case AL_BUFFERS_QUEUED: *out = s->buffersQueued; return;
        case AL_BUFFERS_PROCESSED: *out = s->buffersProcessed; return;
        case AL_SOURCE_TYPE: *out = s->sourceType; return;
        case AL_DISTANCE_MODEL_QB: *out = s->distanceModel; return;
        // Handled before ReadFloat so the position does not pass through a float, which cannot
        // hold every integer above 16777216: frame 16777217 would come back as 16777216.
        case AL_SAMPLE_OFFSET: *out = Playing(s) ? static_cast<ALint>(s->playPosition) : 0; return;
        default:
            // On failure neither f nor the caller's value is used or changed; only the error is
            // recorded.
            if (ReadFloat(s, parameter, &f))
                *out = Truncate(f);
            else
                qbalSetError(AL_INVALID_ENUM);
    }
}

// Play starts at the current position, taking the context's listener mask and the tick's time for
// the first block's start.
void qbalSourcePlay(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s) return;
    s->state = AL_PLAYING;
    // Overwrites a mask set earlier with qbalSourceSetListenerMask, so a mask for this source
    // alone has to be set after the play call.
    s->listenerMask = c->listenerMask;
    s->playTick = Qbal_State().clock.tickNs.load();
    s->fresh = true;
    s->startFrames = 0;
}

void qbalSourcePause(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    if (ALSourceRecord* s = Context_FindSource(c, name)) s->state = AL_PAUSED;
}

// Every queued buffer counts as processed, so the caller can unqueue them all.
void qbalSourceStop(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    if (ALSourceRecord* s = Context_FindSource(c, name)) {
        s->state = AL_STOPPED;
        // qbalSourceUnqueueBuffers accepts no more than buffersProcessed. With three queued and
        // one processed, stopping raises the limit from 1 to 3.
        s->buffersProcessed = s->buffersQueued;
    }
}

void qbalSourceQueueBuffers(ALuint name, int n, const ALuint* buffers) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c || !buffers) return;
    Lock hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s) return;
    for (int i = 0; i < n; ++i) {
        ALBufferRecord* b = Context_FindBuffer(c, buffers[i]);
        // Unknown names and zero are skipped without an error, so buffersQueued can grow by less
        // than n.
        if (!b) continue;
        // A buffer already in a queue would tie two queues into one list.
        if (b->queueOwner) {
            qbalSetError(AL_INVALID_OPERATION);
            continue;
        }
        // Each buffer record has a single pair of queue links, so it can be in one queue at a
        // time; unqueueing clears the owner and frees it for another.
        b->queueOwner = s;
        b->queueNext = nullptr;
        b->queuePrev = s->queueTail;
        (s->queueTail ? s->queueTail->queueNext : s->queueHead) = b;
        s->queueTail = b;
        ++s->buffersQueued;
    }
    // A source without a buffer starts at the head of its queue; one that already has a current
    // buffer keeps it.
    if (!s->currentBuffer) s->currentBuffer = s->queueHead;
}

void qbalSourceUnqueueBuffers(ALuint name, int n, ALuint* out) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    if (!s || n <= 0) return;
    // The request is refused as a whole when too few buffers are processed: with 3 processed,
    // asking for 4 removes none and records an error.
    if (s->buffersProcessed < n || !out) return qbalSetError(AL_INVALID_VALUE);
    // Takes buffers from the head, so names come out in the order they were queued. When the queue
    // empties, the tail is cleared along with the head.
    for (int i = 0; i < n && s->queueHead; ++i) {
        ALBufferRecord* b = s->queueHead;
        s->queueHead = b->queueNext;
        (s->queueHead ? s->queueHead->queuePrev : s->queueTail) = nullptr;
        b->queueNext = b->queuePrev = nullptr;
        b->queueOwner = nullptr;
        // Keeps the source from pointing at a buffer that has left its queue; the next
        // qbalSourceQueueBuffers call then picks the new head.
        if (s->currentBuffer == b) s->currentBuffer = nullptr;
        out[i] = b->name;
    }
    s->buffersQueued -= n;
    s->buffersProcessed -= n;
}

void qbalSourceSetBus(ALuint name, CAudioBus* bus) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    // Only the pointer is stored here, under the context's lock; an unknown name is ignored.
    if (ALSourceRecord* s = Context_FindSource(c, name)) s->bus = bus;
}

void qbalSourceSetListenerMask(ALuint name, uint32_t mask) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    // Applies until the next qbalSourcePlay, which replaces it with the context's mask.
    if (ALSourceRecord* s = Context_FindSource(c, name)) s->listenerMask = mask;
}
