// Linear-interpolating resamplers over a source's current buffer, its loop and its queue.
#include <cstring>
#include <cstdint>

#include "runner/audio/qbal/mixer.h"

namespace {

struct Cursor {
    const ALBufferRecord* buffer;
    uint64_t p;
    uint32_t f;
};

const ALBufferRecord* QueueNext(const ALBufferRecord* b, const ALSourceRecord* s) {
    // A following buffer of another layout (or without data) cannot be read with this resampler.
    const ALBufferRecord* next = b->queueOwner == s ? b->queueNext : nullptr;
    return next && next->format == b->format && next->data ? next : nullptr;
}

bool Loops(const ALBufferRecord* b, const ALSourceRecord* s) { return s->looping && b->loopEnd > b->loopStart; }

// Moves past the ends of buffers into the queue; false at the end of the data.
bool Settle(Cursor& c, const ALSourceRecord* s) {
    while (c.p >= c.buffer->length) {
        const ALBufferRecord* next = QueueNext(c.buffer, s);
        if (!next) return false;
        c.p -= c.buffer->length;
        c.buffer = next;
    }
    return true;
}

template <class S>
struct Frames {
    static const S* At(const ALBufferRecord* b, uint64_t p, int channels) {
        return static_cast<const S*>(b->data) + p * channels;
    }
};

// The interpolation partner of the frame at the cursor.
template <class S>
const S* Partner(const Cursor& c, const ALSourceRecord* s, int channels, const S* cur) {
    const ALBufferRecord* b = c.buffer;
    if (Loops(b, s) && c.p + 1 >= b->loopEnd && c.p < b->loopEnd) return Frames<S>::At(b, b->loopStart, channels);
    if (c.p + 1 >= b->length) {
        const ALBufferRecord* next = QueueNext(b, s);
        return next && next->length > 0 ? Frames<S>::At(next, 0, channels) : cur;
    }
    return Frames<S>::At(b, c.p + 1, channels);
}

bool Step(Cursor& c, const ALSourceRecord* s, uint32_t step) {
    uint64_t before = c.p;
    uint64_t f = static_cast<uint64_t>(c.f) + step;
    c.p += f >> 14;
    c.f = static_cast<uint32_t>(f & 0x3FFF);
    const ALBufferRecord* b = c.buffer;
    if (Loops(b, s) && c.p >= b->loopEnd && before < b->loopEnd) {
        c.p = (c.p - b->loopEnd) % (b->loopEnd - b->loopStart) + b->loopStart;
        return true;
    }
    return Settle(c, s);
}

// Sample data can sit at any byte offset of its file (a WAV inside an audio group), so samples are
// loaded byte-wise rather than through a possibly misaligned pointer.
template <class S>
inline S Load(const S* p) {
    S v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline float Decode(uint8_t v) { return (static_cast<int>(v) - 128) * 0.0078125f; }
inline float Decode(int16_t v) { return v * 3.0517578e-05f; }
inline float Decode(float v) { return v; }

// Below this frame of the cursor's buffer a frame's partner is the next frame and a step neither
// wraps a loop nor leaves the buffer: the plain path needs none of the edge checks.
uint64_t PlainEnd(const ALBufferRecord* b, const ALSourceRecord* s) {
    uint64_t end = b->length;
    if (Loops(b, s) && b->loopEnd < end) end = b->loopEnd;
    return end;
}

template <class S, int C>
int Resample(float* out, int frames, const ALBufferRecord* buffer, const ALSourceRecord* s, uint32_t step) {
    Cursor c{buffer, s->playPosition, s->fraction};
    if (!buffer->data || !Settle(c, s)) return 0;
    uint64_t end = PlainEnd(c.buffer, s);
    for (int i = 0; i < frames;) {
        if (c.p + 1 < end) {
            // A run of plain frames, the cursor as one fixed-point position.
            const S* base = static_cast<const S*>(c.buffer->data);
            const uint64_t stop = (end - 1) << 14;
            uint64_t at = (c.p << 14) | c.f, before;
            do {
                const S* cur = base + (at >> 14) * C;
                const float t = static_cast<uint32_t>(at & 0x3FFF) / 16384.0f;
                for (int ch = 0; ch < C; ++ch)
                    out[i * C + ch] = Decode(Load(cur + ch)) * (1.0f - t) + Decode(Load(cur + C + ch)) * t;
                before = at;
                at += step;
                ++i;
            } while (i < frames && at < stop);
            if ((at >> 14) < end) {
                c.p = at >> 14;
                c.f = static_cast<uint32_t>(at & 0x3FFF);
                continue;
            }
            // The run's last step reaches an edge: taken as every edge step is.
            c.p = before >> 14;
            c.f = static_cast<uint32_t>(before & 0x3FFF);
            if (!Step(c, s, step)) return i - 1;
            end = PlainEnd(c.buffer, s);
            continue;
        }
        const S* cur = Frames<S>::At(c.buffer, c.p, C);
        const S* next = Partner<S>(c, s, C, cur);
        float t = c.f / 16384.0f;
        for (int ch = 0; ch < C; ++ch) out[i * C + ch] = Decode(Load(cur + ch)) * (1.0f - t) + Decode(Load(next + ch)) * t;
        if (!Step(c, s, step)) return i;
        end = PlainEnd(c.buffer, s);
        ++i;
    }
    return frames;
}

}  // namespace

ResampleFn Mixer_FindResampler(int channels, int bytes) {
    static const ResampleFn table[2][3] = {
        {Resample<uint8_t, 1>, Resample<int16_t, 1>, Resample<float, 1>},
        {Resample<uint8_t, 2>, Resample<int16_t, 2>, Resample<float, 2>},
    };
    int column = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : -1;
    if (channels < 1 || channels > 2 || column < 0) return nullptr;
    return table[channels - 1][column];
}
