#include "runner/audio/qbal/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "runner/audio/qbal/bus.h"
#include "runner/audio/qbal/device.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/spatial.h"
#include "runner/audio/qbal/tracker.h"

namespace {

QbalMixerState& Mixer() { return Qbal_State().mixer; }

// The per-block lists live in the library's memory, like everything the device thread allocates.
template <class T>
using TableVector = std::vector<T, qbal::TableAllocator<T>>;

// Unsigned 8-bit silence is the midpoint, 0x80; every other width is zero.
void WriteSilence(const ALCdevice_struct* device, void* output, int frames) {
    int bytes = Format_Bytes(device->format);
    size_t size = static_cast<size_t>(frames) * device->outputChannels * bytes;
    std::memset(output, bytes == 1 ? 0x80 : 0, size);
}

// The float mix into the device's samples; 16-bit clamps, so a loud mix clips rather than wraps.
void Convert(const ALCdevice_struct* device, const float* in, void* output, int frames) {
    size_t n = static_cast<size_t>(frames) * device->outputChannels;
    switch (Format_Bytes(device->format)) {
        case 2: {
            auto* out = static_cast<int16_t*>(output);
            for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(in[i] * 32768.0f, -32768.0f, 32767.0f));
            break;
        }
        case 4: std::memcpy(output, in, n * sizeof(float)); break;
        // No converter for other widths: the block is silence rather than stale memory.
        default: WriteSilence(device, output, frames); break;
    }
}

// The overlay's next record, the list growing by half when full; under the list's lock.
MixerOutputBlock& NextRecord(QbalMixerState& m) {
    if (m.blockCount >= static_cast<int>(m.blocks.size())) m.blocks.resize(std::max<size_t>(2, m.blocks.size() * 3 / 2));
    MixerOutputBlock& b = m.blocks[static_cast<size_t>(m.blockCount)];
    ++m.blockCount;
    m.blockHighWater = std::max(m.blockHighWater, m.blockCount);
    return b;
}

// A copy of the block for the overlay's output display.
void AppendBlock(const ALCdevice_struct* device, const void* output, int frames) {
    const int bytes = Format_Bytes(device->format);
    const size_t size = static_cast<size_t>(frames) * static_cast<size_t>(device->outputChannels) * static_cast<size_t>(bytes);
    QbalMixerState& m = Mixer();
    std::lock_guard<std::mutex> hold(m.blockLock);
    MixerOutputBlock& b = NextRecord(m);
    // The record's storage is reused from block to block.
    b.samples.assign(static_cast<const uint8_t*>(output), static_cast<const uint8_t*>(output) + size);
    b.frames = frames, b.channels = device->outputChannels, b.bytesPerSample = bytes;
    b.silent = false;
}

// A silent block's record: one already silent in this shape is left as it is, so a device with
// nothing to play writes nothing here block after block.
void AppendSilence(const ALCdevice_struct* device, int frames) {
    const int bytes = Format_Bytes(device->format);
    QbalMixerState& m = Mixer();
    std::lock_guard<std::mutex> hold(m.blockLock);
    MixerOutputBlock& b = NextRecord(m);
    if (b.silent && b.frames == frames && b.channels == device->outputChannels && b.bytesPerSample == bytes) return;
    const size_t size = static_cast<size_t>(frames) * static_cast<size_t>(device->outputChannels) * static_cast<size_t>(bytes);
    b.samples.assign(size, bytes == 1 ? 0x80 : 0);
    b.frames = frames, b.channels = device->outputChannels, b.bytesPerSample = bytes;
    b.silent = true;
}

// The clocks a block sets once it is rendered (or passed over in silence).
void EndBlock(const ALCdevice_struct* device, int frames) {
    int64_t t = qbal::NowNs();
    QbalMixerState& m = Mixer();
    m.lastMix.store(t);
    m.endOfBlock.store(t + static_cast<int64_t>(frames) * 1000000000LL / device->frequency);
}

bool Audible(const ALSourceRecord* s, const ALCdevice_struct* device) {
    return s->state == AL_PLAYING && s->currentBuffer && (s->listenerMask & device->deviceMask);
}

// A playing source's part of a block apart from its samples, the same whether they are mixed or
// not: where it starts in the block, the gains it is mixed with and its Doppler pitch.
struct SourceBlock {
    int offset = 0;  // output frames before the source starts
    int count = 0;   // output frames it fills
    bool fresh = false;
    SourceMixParams now;
    ResampleFn resample = nullptr;
};

// False when no resampler takes the source's format: it is passed over, as in the mix.
bool BeginSource(ALSourceRecord* s, ALCcontext_struct* context, ALCdevice_struct* device, CAudioBusMixer* bm,
                 int64_t lastMix, int frames, bool full, SourceBlock* out) {
    const ALBufferRecord* b = s->currentBuffer;
    if (!s->bus) s->bus = bm->Main();
    out->count = frames;
    s->startFrames = 0;
    // A source played since the last block starts where its tick falls inside this one,
    // so sounds started together stay together whatever the block boundaries.
    if (s->playPosition == 0 && lastMix > 0) {
        double f = std::floor(static_cast<double>(s->playTick - lastMix) / 1e9 * b->frequency);
        if (f >= 1 && f < frames) {
            out->offset = static_cast<int>(f);
            out->count = frames - out->offset;
            s->startFrames = out->count;
        }
    }
    out->fresh = s->fresh;
    if (out->fresh) {
        s->currentGain = s->targetGain;
        Source_ComputeMixParams(s, context, device, s->targetGain, &out->now, full);
        std::copy(out->now.gains, out->now.gains + 9, s->prevGains);
        s->prevPitchFactor = out->now.pitchFactor;
        s->fresh = false;
    }
    Source_ComputeMixParams(s, context, device, s->targetGain, &out->now, full);
    int channels = Format_Channels(b->format), bytes = Format_Bytes(b->format);
    out->resample = Mixer_FindResampler(channels, bytes);
    if (!out->resample) {
        QBAL_LOG(2, "no mixing function for %d source channels %d source bytes\n", channels, bytes);
        return false;
    }
    s->pitchFactor = out->now.pitchFactor;
    return true;
}

void EndSource(ALSourceRecord* s, const SourceBlock& block) {
    std::copy(block.now.gains, block.now.gains + 9, s->prevGains);
    s->prevPitchFactor = block.now.pitchFactor;
    s->currentGain = s->targetGain;
}

}  // namespace

void Mixer_StartClock(int64_t now) {
    int64_t zero = 0;
    Mixer().lastMix.compare_exchange_strong(zero, now);
}

void Mixer_ResetClocks() {
    QbalMixerState& m = Mixer();
    m.lastMix.store(0);
    m.endOfBlock.store(0);
}

int Mixer_OutputBlockCount() {
    QbalMixerState& m = Mixer();
    std::lock_guard<std::mutex> hold(m.blockLock);
    return m.blockCount;
}
int Mixer_OutputBlockHighWater() {
    QbalMixerState& m = Mixer();
    std::lock_guard<std::mutex> hold(m.blockLock);
    return m.blockHighWater;
}

void Mixer_CopyOutputBlocks(std::vector<MixerOutputBlock>* out) {
    QbalMixerState& m = Mixer();
    std::lock_guard<std::mutex> hold(m.blockLock);
    out->assign(m.blocks.begin(), m.blocks.begin() + m.blockHighWater);
}

void Mixer_ResetOutputBlocks() {
    QbalMixerState& m = Mixer();
    std::lock_guard<std::mutex> hold(m.blockLock);
    m.blocks.clear();
    m.blockCount = 0;
    m.blockHighWater = 0;
}

// Pitch, Doppler and the rate ratio together, in 1/16384 frames of the buffer per output frame.
uint32_t Mixer_Step(const ALSourceRecord* s, const ALBufferRecord* b, const ALCdevice_struct* device) {
    float pitchFactor = s->pitchFactor > 0 ? s->pitchFactor : 1.0f;
    float step = pitchFactor * s->pitch * static_cast<float>(b->frequency) / static_cast<float>(device->frequency) * 16384.0f;
    // Saturate instead of wrapping for absurd pitches.
    return step >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(step);
}

// How much of source channel j reaches output channel k before panning: mono goes everywhere (the
// panning gains place it), stereo keeps its sides and feeds centres and sides at reduced weight.
float Mixer_ChannelWeight(const ALCdevice_struct* device, int sourceChannels, int outputChannels, int j, int k) {
    if (sourceChannels == 1) return 1.0f;
    if (sourceChannels != 2) return 0.0f;
    int s = device->speakers[k];
    bool left = j == 0;
    auto sideOf4 = [&] { return left ? (s == kFrontLeft || s == kBackLeft) : (s == kFrontRight || s == kBackRight); };
    switch (outputChannels) {
        case 1: return 0.707f;
        case 2: return s == (left ? kFrontLeft : kFrontRight) ? 1.0f : 0.0f;
        case 4: return sideOf4() ? 1.0f : 0.0f;
        case 6: return sideOf4() ? 1.0f : s == kFrontCentre ? 0.707f : 0.0f;
        case 7: return sideOf4() ? 1.0f : (s == kFrontCentre || s == kBackCentre) ? 0.707f : 0.0f;
        case 8:
            if (sideOf4()) return 1.0f;
            if (s == kFrontCentre) return 0.707f;
            return s == (left ? kSideLeft : kSideRight) ? 0.5f : 0.0f;
        default: return 0.0f;
    }
}

// Adds the resampled frames into the bus block with each output gain ramped linearly from its last
// block's value over the first L frames, so gain and pan changes do not click. A gain that ends
// below 0.001 adds nothing after the ramp.
void Mixer_AccumulateRamped(const ALCdevice_struct* device, int sc, const float* in, int oc, float* out,
                            const float* previous, const float* gains, int L, int frames) {
    for (int j = 0; j < sc; ++j) {
        for (int k = 0; k < oc; ++k) {
            float w = Mixer_ChannelWeight(device, sc, oc, j, k);
            float g0 = w * previous[k], g1 = w * gains[k];
            float slope = L > 0 ? (g1 - g0) / static_cast<float>(L) : 0.0f;
            float g = g0;
            int o = 0;
            if (std::fabs(slope) > 1.1920929e-7f) {
                o = std::min(L, frames);
                for (int i = 0; i < o; ++i, g += slope) out[i * oc + k] += g * in[i * sc + j];
                if (o == L) g = g1;
            }
            if (std::fabs(g) > 0.001f)
                for (int i = o; i < frames; ++i) out[i * oc + k] += g * in[i * sc + j];
        }
    }
}

// One block on the device thread: every playing source this device hears is resampled into its
// bus, the buses run, and the sum is converted into output. Positions are not moved here (see
// Mixer_AdvanceSources), so a back end may mix a block again. `full`: pan by position; otherwise
// every channel takes the source's plain gain. With no source playing and buses that would only
// pass silence on, the block is silence without a pass over the buses.
void Mixer_MixBlock(ALCdevice_struct* device, void* output, int frames, bool full) {
    ALCcontext_struct* context = qbalcGetCurrentContext();
    CAudioBusMixer* bm = BusMixer_Get();
    if (!context || !bm || !bm->Main()) return WriteSilence(device, output, frames);

    std::lock_guard<qbal::TableMutex> holdMixer(bm->lock);
    const int oc = device->outputChannels;
    {
        std::lock_guard<qbal::TableMutex> holdContext(context->lock);
        TableVector<ALSourceRecord*> playing;
        int maxChannels = 1;
        for (ALSourceRecord* s = context->sourceHead; s; s = s->next) {
            if (!Audible(s, device)) continue;
            playing.push_back(s);
            maxChannels = std::max(maxChannels, Format_Channels(s->currentBuffer->format));
        }
        if (playing.empty() && bm->PassesSilence()) {
            WriteSilence(device, output, frames);
            AppendSilence(device, frames);
            return EndBlock(device, frames);
        }
        bm->Prepare(maxChannels, oc, frames);
        const int64_t lastMix = Mixer().lastMix.load();
        for (ALSourceRecord* s : playing) {
            SourceBlock block;
            if (!BeginSource(s, context, device, bm, lastMix, frames, full, &block)) continue;
            const ALBufferRecord* b = s->currentBuffer;
            float* target = s->bus->buffer.Data() + static_cast<size_t>(block.offset) * oc;
            int n = block.resample(bm->scratch.Data(), block.count, b, s, Mixer_Step(s, b, device));
            Mixer_AccumulateRamped(device, Format_Channels(b->format), bm->scratch.Data(), oc, target,
                                   full ? s->prevGains : block.now.gains, block.now.gains,
                                   block.fresh ? 0 : block.count, std::min(block.count, n));
            EndSource(s, block);
        }
    }
    Convert(device, bm->RunAndSum(oc, frames), output, frames);
    AppendBlock(device, output, frames);
    EndBlock(device, frames);
}

// A block for a device whose output reaches no one: every source keeps the record a mixed block
// would leave (start offset, gains, Doppler pitch) and the clocks move, but no sample is made.
void Mixer_PassBlock(ALCdevice_struct* device, int frames, bool full) {
    ALCcontext_struct* context = qbalcGetCurrentContext();
    CAudioBusMixer* bm = BusMixer_Get();
    if (!context || !bm || !bm->Main()) return;
    std::lock_guard<qbal::TableMutex> holdMixer(bm->lock);
    {
        std::lock_guard<qbal::TableMutex> holdContext(context->lock);
        const int64_t lastMix = Mixer().lastMix.load();
        for (ALSourceRecord* s = context->sourceHead; s; s = s->next) {
            if (!Audible(s, device)) continue;
            SourceBlock block;
            if (BeginSource(s, context, device, bm, lastMix, frames, full, &block)) EndSource(s, block);
        }
    }
    AppendSilence(device, frames);
    EndBlock(device, frames);
}

// After a block: moves every playing source on by the frames it played, through its loop and on
// into its queue; a source that runs out stops and is reported as ended (outside the context lock).
void Mixer_AdvanceSources(ALCdevice_struct* device, int frames) {
    ALCcontext_struct* context = qbalcGetCurrentContext();
    if (!context) return;
    TableVector<uint32_t> ended;
    {
        std::lock_guard<qbal::TableMutex> hold(context->lock);
        for (ALSourceRecord* s = context->sourceHead; s; s = s->next) {
            if (s->state != AL_PLAYING || !s->currentBuffer) continue;
            int64_t n = s->startFrames > 0 ? s->startFrames : frames;
            // 64-bit: a block at a high pitch overflows 32 bits.
            uint64_t t = static_cast<uint64_t>(n) * Mixer_Step(s, s->currentBuffer, device) + s->fraction;
            uint64_t advance = t >> 14;
            uint64_t p = s->playPosition + advance;
            s->fraction = static_cast<uint32_t>(t & 0x3FFF);
            bool wrapped = false;
            while (s->currentBuffer) {
                ALBufferRecord* b = s->currentBuffer;
                if (s->looping && !wrapped && b->loopEnd > b->loopStart && p >= b->loopEnd && p - advance < b->loopEnd) {
                    p = (p - b->loopEnd) % (b->loopEnd - b->loopStart) + b->loopStart;
                    wrapped = true;
                    continue;
                }
                if (p < b->length) break;
                bool fromQueue = b->queueOwner == s;
                if (fromQueue) {
                    p -= b->length;
                    s->currentBuffer = b->queueNext;
                    ++s->buffersProcessed;
                    if (s->currentBuffer) continue;
                }
                s->state = AL_STOPPED;
                p = 0;
                ended.push_back(s->name);
                break;
            }
            s->playPosition = static_cast<uint32_t>(p);
        }
    }
    {
        QbalMixerState& m = Mixer();
        std::lock_guard<std::mutex> hold(m.blockLock);
        m.blockCount = 0;
    }
    if (!ended.empty()) Tracker_ReportEnded(ended.data(), static_cast<int>(ended.size()));
}

// Waits until the wall clock has passed `frames` frames beyond the last block's end; returns the
// frames beyond that (the time a device switch took), carrying the fraction to the next call.
int64_t Mixer_WaitElapsedFrames(int frames, int rate) {
    QbalMixerState& m = Mixer();
    for (;;) {
        double x = static_cast<double>(qbal::NowNs() - m.endOfBlock.load()) / 1e9 * rate + m.catchUpRemainder;
        int64_t e = static_cast<int64_t>(x);
        if (e >= frames) {
            m.catchUpRemainder = x - static_cast<double>(e);
            return e - frames;
        }
        qbal::Services().threads.sleep(1);
    }
}

int Mixer_CatchUp(ALCdevice_struct* device, int frames) {
    if (!device->catchUp.load()) return 0;
    int64_t c = Mixer_WaitElapsedFrames(frames, device->frequency);
    if (c > 0) Mixer_AdvanceSources(device, static_cast<int>(std::min<int64_t>(c, INT32_MAX)));
    device->catchUp.store(false);
    return static_cast<int>(c);
}
