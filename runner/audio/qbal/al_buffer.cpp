// AL-style buffers: generation, data, queries and deletion. Buffers refer to the caller's samples.
#include <cstring>
#include <mutex>
#include <vector>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/tracker.h"

namespace {

using Lock = std::lock_guard<qbal::TableMutex>;

// Accepts only mono and stereo formats; the quad and surround values are refused as buffer data.
bool IsBufferFormat(ALenum f) {
    switch (f) {
        case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16:
        case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32:
        case AL_FORMAT_MONO_DOUBLE_EXT: case AL_FORMAT_STEREO_DOUBLE_EXT: return true;
        default: return false;
    }
}

// Takes a buffer about to be freed out of every source that still refers to it, so the mixer never
// reads a freed record or freed samples. A source playing it stops; its name is returned as ended.
void DetachFromSources(ALSourceRecord* s, ALBufferRecord* b, std::vector<ALuint>& ended) {
    // The queue and the current buffer are checked separately, because a source can play a buffer
    // that was never queued.
    for (; s; s = s->next) {
        if (b->queueOwner == s) {
            // Buffers ahead of the current one in the queue have been played already.
            bool processed = false;
            // The walk ends at the current buffer, so with A, B, C queued and C playing, A and B
            // count as processed and C does not. With no current buffer it runs through the whole
            // queue.
            for (ALBufferRecord* q = s->queueHead; q && q != s->currentBuffer; q = q->queueNext)
                if (q == b) processed = true;
            (b->queuePrev ? b->queuePrev->queueNext : s->queueHead) = b->queueNext;
            (b->queueNext ? b->queueNext->queuePrev : s->queueTail) = b->queuePrev;
            --s->buffersQueued;
            // Keeps the processed count in step with the queue: with A, B, C queued and two
            // processed, deleting A leaves two queued and one processed.
            if (processed && s->buffersProcessed > 0) --s->buffersProcessed;
            if (s->buffersProcessed > s->buffersQueued) s->buffersProcessed = s->buffersQueued;
        }
        if (s->currentBuffer == b) {
            s->currentBuffer = nullptr;
            s->playPosition = 0;
            // A source that was not playing or paused only loses its pointer; it is not reported
            // as ended.
            if (s->state == AL_PLAYING || s->state == AL_PAUSED) {
                s->state = AL_STOPPED;
                ended.push_back(s->name);
            }
        }
    }
}

}  // namespace

// Mends only the context's list, moving its head or tail when the buffer stood at an end. Sources
// must have let go of the buffer first, as qbalDeleteBuffers sees to, and the record is gone on
// return.
void qbalDeleteBuffersIn(ALCcontext_struct* c, ALBufferRecord* b) {
    (b->prev ? b->prev->next : c->bufferHead) = b->next;
    (b->next ? b->next->prev : c->bufferTail) = b->prev;
    if ((b->flags & 1) && b->data) qbal::Free(const_cast<void*>(b->data));
    b->data = nullptr;
    qbal::Delete(b);
}

// New records hold no samples until qbalBufferData. Without a current context the names are left
// untouched, which qbalBufferFromPcm uses to notice the failure.
void qbalGenBuffers(int n, ALuint* names) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c || !names) return;
    Lock hold(c->lock);
    for (int i = 0; i < n; ++i) {
        auto* b = qbal::New<ALBufferRecord>();
        b->name = c->nextBufferName++;
        b->prev = c->bufferTail;
        (c->bufferTail ? c->bufferTail->next : c->bufferHead) = b;
        c->bufferTail = b;
        names[i] = b->name;
    }
}

void qbalDeleteBuffers(int n, const ALuint* names) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c || !names) return;
    std::vector<ALuint> ended;
    {
        Lock hold(c->lock);
        for (int i = 0; i < n; ++i) {
            ALBufferRecord* b = Context_FindBuffer(c, names[i]);
            // Unknown names are passed over without an error, and so is a name listed twice, since
            // the first pass has already unlinked its record.
            if (!b) continue;
            DetachFromSources(c->sourceHead, b, ended);
            // Deleted source records are kept for reuse and may still point at this buffer. The
            // free list is linked by next as well, so the same walk serves.
            DetachFromSources(c->freeSources, b, ended);
            qbalDeleteBuffersIn(c, b);
        }
    }
    // The tracker's lock is never taken inside the context lock.
    if (!ended.empty()) Tracker_ReportEnded(ended.data(), static_cast<int>(ended.size()));
}

bool qbalIsBuffer(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return false;
    Lock hold(c->lock);
    return Context_FindBuffer(c, name) != nullptr;
}

// Checks everything before storing anything, so a refused call leaves the buffer as it was. Only
// the pointer is kept: the samples must stay valid for as long as the buffer uses them.
void qbalBufferData(ALuint name, ALenum format, const void* data, int size, int frequency) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    ALBufferRecord* b = Context_FindBuffer(c, name);
    if (!b || size <= 0) return qbalSetError(AL_INVALID_VALUE);
    // Has to come before the division below, because the format helpers give 0 for an unknown
    // format and the frame size would be zero.
    if (!IsBufferFormat(format)) return qbalSetError(AL_INVALID_ENUM);
    uint32_t frame = static_cast<uint32_t>(Format_Channels(format) * Format_Bytes(format));
    if (static_cast<uint32_t>(size) % frame != 0) return qbalSetError(AL_INVALID_VALUE);
    b->data = data;
    b->size = static_cast<uint32_t>(size);
    b->format = format;
    b->frequency = static_cast<uint32_t>(frequency);
    b->frameSize = frame;
    // For 16-bit stereo a frame is 4 bytes, so 4096 bytes give a length and loop end of 1024
    // frames, while 4098 bytes were refused above.
    b->length = b->loopEnd = b->size / frame;
    b->loopStart = 0;
}

void qbalGetBufferi(ALuint name, ALenum parameter, ALint* out) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    if (!out) return qbalSetError(AL_INVALID_VALUE);
    ALBufferRecord* b = Context_FindBuffer(c, name);
    if (!b) return qbalSetError(AL_INVALID_NAME);
    switch (parameter) {
        case AL_FREQUENCY: *out = static_cast<ALint>(b->frequency); return;
        // Bits per sample of one channel: 16 for both mono and stereo 16-bit data.
        case AL_BITS: *out = Format_Bytes(b->format) * 8; return;
        case AL_CHANNELS: *out = Format_Channels(b->format); return;
        case AL_SIZE: *out = static_cast<ALint>(b->size); return;
        default: return qbalSetError(AL_INVALID_ENUM);
    }
}

// Hands the samples over to the buffer, so they must come from the library allocator:
// qbalDeleteBuffersIn releases them with qbal::Free.
void qbalBufferSetOwnsData(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    if (ALBufferRecord* b = Context_FindBuffer(c, name)) b->flags |= 1;
}

void qbalBufferSetName(ALuint name, const char* text) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    Lock hold(c->lock);
    if (ALBufferRecord* b = Context_FindBuffer(c, name)) b->nameText = text ? text : "";
}

ALuint qbalBufferFromPcm(const void* data, int size, int channels, int bits, int frequency) {
    ALenum format = channels == 1 && bits == 8    ? AL_FORMAT_MONO8
                    : channels == 1 && bits == 16 ? AL_FORMAT_MONO16
                    : channels == 2 && bits == 8  ? AL_FORMAT_STEREO8
                    : channels == 2 && bits == 16 ? AL_FORMAT_STEREO16
                                                  : AL_NONE;
    // Other layouts, such as 24-bit samples, end here before a buffer is made, and no AL-style
    // error is set.
    if (format == AL_NONE) return 0;
    ALuint name = 0;
    qbalGenBuffers(1, &name);
    if (!name) return 0;
    qbalBufferData(name, format, data, size, frequency);
    // An error reported here stays for the caller's check; the buffer made is kept.
    ALenum error = qbalGetError();
    if (error != AL_NO_ERROR) {
        // Reading the error takes it away, so it is put back before returning 0.
        qbalSetError(error);
        return 0;
    }
    return name;
}
