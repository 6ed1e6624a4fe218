#pragma once
// The software mixer: renders every playing source into its bus block by block, runs the buses,
// converts to the device's sample format, and advances the sources afterwards.
#include <atomic>
#include <cstdint>
#include <vector>

#include "runner/audio/qbal/al.h"

struct ALCdevice_struct;

void Mixer_MixBlock(ALCdevice_struct* device, void* output, int frames, bool full);
// A block whose output nobody hears: the sources' per-block record and the clocks as after
// Mixer_MixBlock, without mixing; the overlay's record of it is silence.
void Mixer_PassBlock(ALCdevice_struct* device, int frames, bool full);
void Mixer_AdvanceSources(ALCdevice_struct* device, int frames);
int Mixer_CatchUp(ALCdevice_struct* device, int frames);
int64_t Mixer_WaitElapsedFrames(int frames, int rate);
float Mixer_ChannelWeight(const ALCdevice_struct* device, int sourceChannels, int outputChannels, int j, int k);
void Mixer_AccumulateRamped(const ALCdevice_struct* device, int sourceChannels, const float* input,
                            int outputChannels, float* output, const float* previous, const float* gains,
                            int rampLength, int frames);
// The resampling step of a source on a device, in 1/16384 frames per output frame.
uint32_t Mixer_Step(const ALSourceRecord* source, const ALBufferRecord* buffer, const ALCdevice_struct* device);

// The library tick starts the clock: sets the last-mix time while it is still 0.
void Mixer_StartClock(int64_t now);
void Mixer_ResetClocks();

// The output block list, for the debug overlay: each rendered block is copied into the next record
// (the count goes back to 0 when positions advance, so in practice record 0 holds the latest block);
// the high-water count only grows. The records are copies rather than the device's own buffer, so
// another thread can read them while the device thread renders.
struct MixerOutputBlock {
    std::vector<uint8_t> samples;  // frames x channels samples of bytesPerSample bytes, interleaved
    int frames = 0, channels = 0, bytesPerSample = 0;  // the block's shape in the device's format
    bool silent = false;  // the samples are silence: a silent block in the same shape rewrites nothing
};
int Mixer_OutputBlockCount();
int Mixer_OutputBlockHighWater();
// Copies of the first high-water records, under the list's lock: safe from any thread.
void Mixer_CopyOutputBlocks(std::vector<MixerOutputBlock>* out);
// Empties the list (library shut-down).
void Mixer_ResetOutputBlocks();

// Resamplers: write up to frames frames of the source's current buffer (channels interleaved) and
// return how many count; they work on copies of the source's position.
using ResampleFn = int (*)(float* out, int frames, const ALBufferRecord* buffer, const ALSourceRecord* source,
                           uint32_t step);
ResampleFn Mixer_FindResampler(int channels, int bytes);
