// The AL-style context, its listener, the distance model, the last error and the format table.
#include <atomic>
#include <mutex>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/qbal_state.h"

namespace {

// One row per supported format, so adding a format means adding a row with its channel count and
// sample width.
struct FormatInfo {
    ALenum format;
    // Bytes are per sample of one channel, so a frame takes channels * bytes: AL_FORMAT_51CHN16
    // gives 6 * 2 = 12.
    int channels, bytes;
};
constexpr FormatInfo kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1},        {AL_FORMAT_MONO16, 1, 2},
    {AL_FORMAT_STEREO8, 2, 1},      {AL_FORMAT_STEREO16, 2, 2},
    {AL_FORMAT_MONO_FLOAT32, 1, 4}, {AL_FORMAT_STEREO_FLOAT32, 2, 4},
    {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8}, {AL_FORMAT_STEREO_DOUBLE_EXT, 2, 8},
    {AL_FORMAT_QUAD8, 4, 1},        {AL_FORMAT_QUAD16, 4, 2},
    {AL_FORMAT_QUAD32, 4, 4},       {AL_FORMAT_51CHN8, 6, 1},
    {AL_FORMAT_51CHN16, 6, 2},      {AL_FORMAT_51CHN32, 6, 4},
    {AL_FORMAT_61CHN8, 7, 1},       {AL_FORMAT_61CHN16, 7, 2},
    {AL_FORMAT_61CHN32, 7, 4},      {AL_FORMAT_71CHN8, 8, 1},
    {AL_FORMAT_71CHN16, 8, 2},      {AL_FORMAT_71CHN32, 8, 4},
    {AL_FORMAT_QUAD8_LOKI, 4, 1},   {AL_FORMAT_QUAD16_LOKI, 4, 2},
};
// Scans the table in order and returns a pointer into it, which stays valid for the life of the
// program.
const FormatInfo* Find(ALenum format) {
    for (const auto& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}
}  // namespace

// Zero marks a format the table lacks, so check for it before dividing by the result.
int Format_Channels(ALenum format) {
    const FormatInfo* f = Find(format);
    return f ? f->channels : 0;
}
int Format_Bytes(ALenum format) {
    const FormatInfo* f = Find(format);
    return f ? f->bytes : 0;
}

// The code lives in the shared state and not in a context, so it works with none current. A later
// error overwrites an earlier unread one.
void qbalSetError(ALenum code) { Qbal_State().alError.store(code); }
// Reading and clearing are one atomic exchange, so a code stored by another thread is either
// returned here or kept for the next call.
ALenum qbalGetError() { return Qbal_State().alError.exchange(AL_NO_ERROR); }

const char* qbalErrorText(ALenum code) {
    switch (code) {
        case AL_NO_ERROR: return "No error";
        case AL_INVALID_NAME: return "Invalid name";
        case AL_INVALID_ENUM: return "Invalid enum";
        case AL_INVALID_VALUE: return "Invalid value";
        case AL_INVALID_OPERATION: return "Invalid operation";
        case AL_OUT_OF_MEMORY: return "Out of memory";
        default: return "Unknown error";
    }
}

// The new context is not made current; qbalcMakeContextCurrent does that. Running out of memory
// gives null instead of an exception.
ALCcontext_struct* qbalcCreateContext(ALCdevice_struct* device) {
    try {
        auto* c = qbal::New<ALCcontext_struct>();
        c->device = device;
        return c;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Frees every source (live or recycled) and buffer with the context; it stops being current.
void qbalcDestroyContext(ALCcontext_struct* context) {
    if (!context) return;
    // Recycled source records stay with the context until it goes.
    for (ALSourceRecord* s = context->freeSources; s;) {
        // The link is read before the record is freed, as s->next is gone afterwards.
        ALSourceRecord* next = s->next;
        qbal::Delete(s);
        s = next;
    }
    // Records the library left behind would otherwise leak with the context.
    for (ALSourceRecord* s = context->sourceHead; s;) {
        ALSourceRecord* next = s->next;
        qbal::Delete(s);
        s = next;
    }
    while (context->bufferHead) qbalDeleteBuffersIn(context, context->bufferHead);
    // Only a context that is itself current clears the pointer; destroying another one leaves the
    // current context in place.
    auto& current = Qbal_State().currentContext;
    if (current.load() == context) current.store(nullptr);
    // Runs before the delete, while the context still exists.
    Listener_ForgetContext(context);
    qbal::Delete(context);
}

// Null is accepted and leaves no current context, after which the listener setters and source
// calls return without effect or error.
bool qbalcMakeContextCurrent(ALCcontext_struct* context) {
    Qbal_State().currentContext.store(context);
    return true;
}
ALCcontext_struct* qbalcGetCurrentContext() { return Qbal_State().currentContext.load(); }

ALCdevice_struct* qbalcGetContextsDevice(ALCcontext_struct* context) {
    if (!context) return nullptr;
    std::lock_guard<qbal::TableMutex> hold(context->lock);
    return context->device;
}
void qbalcSetContextDevice(ALCcontext_struct* context, ALCdevice_struct* device) {
    if (!context) return;
    std::lock_guard<qbal::TableMutex> hold(context->lock);
    context->device = device;
}

// The mask the next played source takes: voices set it just before they play.
void qbalSetCurrentListenerMask(uint32_t mask) {
    // qbalSourcePlay copies this mask into the source, so a later change here does not reach
    // sources already started.
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    std::lock_guard<qbal::TableMutex> hold(c->lock);
    c->listenerMask = mask;
}

void qbalListenerf(ALenum parameter, float value) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    std::lock_guard<qbal::TableMutex> hold(c->lock);
    if (parameter != AL_GAIN) return qbalSetError(AL_INVALID_ENUM);
    // Written as a negated comparison so that NaN is rejected along with negative gains; there is
    // no upper limit.
    if (!(value >= 0)) return qbalSetError(AL_INVALID_VALUE);
    c->listenerGain = value;
}

void qbalListener3f(ALenum parameter, float x, float y, float z) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    std::lock_guard<qbal::TableMutex> hold(c->lock);
    // Picks the three-float field to write; null stands for a parameter that is not a listener
    // vector.
    float* target = parameter == AL_POSITION ? c->listenerPosition
                    : parameter == AL_VELOCITY ? c->listenerVelocity
                                               : nullptr;
    if (!target) return qbalSetError(AL_INVALID_ENUM);
    target[0] = x, target[1] = y, target[2] = z;
}

void qbalListenerfv(ALenum parameter, const float* v) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    // The calls below to qbalListener3f and qbalListenerf take this same lock again on the same
    // thread, so TableMutex has to allow re-entry.
    std::lock_guard<qbal::TableMutex> hold(c->lock);
    if (!v) return qbalSetError(AL_INVALID_VALUE);
    switch (parameter) {
        case AL_POSITION:
        case AL_VELOCITY: return qbalListener3f(parameter, v[0], v[1], v[2]);
        case AL_GAIN: return qbalListenerf(parameter, v[0]);
        case AL_ORIENTATION:
            // Orientation reads six floats, the "at" vector from v[0] to v[2] and the "up" vector
            // from v[3] to v[5], so the caller's array must hold them all.
            for (int i = 0; i < 3; ++i) c->listenerAt[i] = v[i], c->listenerUp[i] = v[3 + i];
            return;
        default: return qbalSetError(AL_INVALID_ENUM);
    }
}

// AL_NONE is tested apart from the range; other models must lie between the two bounds, both
// included. A rejected value leaves the old model in force.
void qbalDistanceModel(ALenum model) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    if (!c) return;
    std::lock_guard<qbal::TableMutex> hold(c->lock);
    if (model != AL_NONE && (model < AL_INVERSE_DISTANCE || model > AL_EXPONENT_DISTANCE_FADED_QB))
        return qbalSetError(AL_INVALID_VALUE);
    c->distanceModel = model;
}

// Linear searches: a context holds a few hundred records at most.
ALSourceRecord* Context_FindSource(ALCcontext_struct* context, ALuint name) {
    // The caller must hold the context's lock, as the source functions do, and keep it while using
    // the record. Recycled records sit on another list, so a deleted name is not found.
    for (ALSourceRecord* s = context->sourceHead; s; s = s->next)
        if (s->name == name) return s;
    return nullptr;
}

ALBufferRecord* Context_FindBuffer(ALCcontext_struct* context, ALuint name) {
    // Zero means "no buffer", so it never matches a record.
    if (name == 0) return nullptr;
    for (ALBufferRecord* b = context->bufferHead; b; b = b->next)
        if (b->name == name) return b;
    return nullptr;
}
