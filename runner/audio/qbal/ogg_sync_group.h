#pragma once
// A sync group: Ogg tracks decoded in lock-step, 16 KB at a time, on the group's own thread and
// mixed with per-track gain ramps into one 16-bit stream that plays on a source of the group's own,
// so layered music never drifts. The group's mutex (its OggOwner lock) guards the command queue,
// state, flags, positions, rate, format, error text and the tracks' active flags; the thread never
// holds it while it calls the source layer.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "runner/audio/qbal/ogg_channel.h"

enum SyncCommand : uint32_t { kSyncPlay = 1, kSyncStop = 8, kSyncPause = 16, kSyncResume = 32 };

// Adds bytes / 2 samples of src into dst with a gain running from g0 to g1, each sum truncated
// toward zero and clamped to -32767..32767.
void SyncGroup_MixBlock(int16_t* dst, const int16_t* src, int bytes, float g0, float g1);

struct COggSyncGroup : OggOwner {
    explicit COggSyncGroup(bool looping) : loop(looping) {}
    ~COggSyncGroup() { CleanUp(); }

    // Makes capacity tracks, the mix memory, the group's source and buffers, and starts its thread
    // (unless the output device makes the passes: `passedByDevice`).
    void Create(int groupIndex, int trackCapacity, bool passedByDevice);
    // Ends the thread and frees everything Create made; reports an error text left over.
    void CleanUp();
    // Takes the asset as the next track; the track number (the capacity when full, logged).
    int AddTrack(CSoundAsset* asset);
    // The state through the newest pending command: 0 stopped, 1 playing, 2 paused.
    int SeenState();
    void Queue(uint32_t command);

    // One pass of the group's thread; true when the thread is to end. `again`: begin the next pass
    // at once.
    bool Pass(bool* again);
    // The device's pass: passes until none asks for another at once.
    void DevicePass();

    // Seconds played, or -1 without a rate or format.
    float TrackPosition();

    std::vector<std::unique_ptr<SOggChannel>> tracks;  // capacity channels, made by Create
    int capacity = 0;    // tracks made: the channels per stream thread
    int trackCount = 0;  // tracks added so far, 0..capacity
    int index = -1;      // the group's slot in the sync-group table
    bool failed = false;   // a source or decoder error ended the group; the tick destroys it
    bool quit = false;     // CleanUp asks the thread to end
    bool created = false;  // Create ran and CleanUp has not
    bool ended = false;  // the thread (or the device's passes) left
    const bool loop;     // every track loops at its end
    int64_t position = 0;    // frames played: the furthest track, at most the longest's length
    uint32_t underruns = 0;  // times the source ran dry while playing
    int rate = 0;            // the mix's frames per second: the first track's
    ALenum format = 0;       // AL_FORMAT_MONO16 or AL_FORMAT_STEREO16 once the tracks opened; 0 before
    int state = 0;           // 0 stopped, 1 playing, 2 paused
    std::deque<uint32_t> commands;  // SyncCommands for the thread's next pass, oldest first
    char* mixMemory = nullptr;      // owned (library allocator): the two mix blocks, 128-byte aligned inside
    int16_t* mix[2] = {nullptr, nullptr};  // the two kOggBlockBytes blocks in mixMemory
    int mixIndex = 0;            // the block the next mix fills
    ALuint buffers[2] = {0, 0};  // the AL-style buffers the blocks are queued in
    ALuint source = 0;           // the group's own source: dry, no distance model
    bool byDevice = false;       // the output device makes the passes (no thread)
    void* thread = nullptr;      // the group's thread (thread table); null when byDevice or it could not start

private:
    bool OpenTracks();
    void MixTracks();
    int DecodeTrack(SOggChannel* track);
    void CloseTrack(SOggChannel* track);
    void UpdatePosition();
    void StopSource(ALint sourceState);
    void Refill();
    ALint SourceCount(ALenum queuedOrProcessed);
    ALuint UnqueueOne();
    bool m_grace = true;    // the next restart in state 1 counts no underrun
    bool m_leadIn = false;  // the silent first block is still queued (under the lock)
};
