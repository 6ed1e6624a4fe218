#pragma once
// One Ogg stream channel: a Tremor decoder feeding a source through two alternating 16 KB blocks,
// with loop points, seeking and the position markers of each queued block. Stream threads own
// channels; the owner's mutex guards everything the library's thread also touches.
#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/ogg_convert.h"
#include "runner/audio/qbal/ogg_memory.h"
#include "runner/audio/qbal/ogg_pcm.h"

class CSoundAsset;
struct CNoise;

// What owns channels: a lock and an error text collected for the tick.
struct OggOwner {
    qbal::TableMutex lock;    // guards what both the owner's thread and the library's thread touch
    char error[2048] = {};    // lines collected since the last report, truncated when full
    bool errorFlag = false;   // the text holds something to report
    void AddError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Logs and empties the text (the tick), prefixed with the owner's index.
    void Report(int index);
};

struct OggMarker {
    int64_t offset;    // frames into the block
    int64_t position;  // stream position at that offset
};

constexpr int kOggBlockBytes = 16384;

// Owned by its stream thread (or sync group); decoder fields belong to the thread's passes, the
// rest as each field says.
struct SOggChannel {
    SOggChannel() = default;
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    void Init(ALuint sourceName);
    // Opens the decoder over an asset's image or file and primes once it is open.
    void OpenAsset(CSoundAsset* asset);
    // The file hook's answers for an asset streamed from a file.
    void FileOpened(void* file);
    void FileFailed();
    void Primed();
    int DecodeBuffer(ALuint buffer, bool looping);
    void Update();
    void Seek(int64_t milliseconds);
    void Close();
    // Both with the owner's lock held.
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);
    // The opened decoder's format and links, and the asset's information when given.
    bool ReadInfo(CSoundAsset* into);

    OggOwner* owner = nullptr;   // the stream thread or sync group whose lock guards the shared fields
    OggVorbis_File vf{};         // the decoder; cleared when the channel closes
    bool vfOpen = false;         // vf holds an open decoder
    vorbis_info* info = nullptr;  // the stream's format once primed (the decoder's); null when closed
    // What the channel plays (set with info, under the owner's lock): positions, lengths and loop
    // points count its frames, which map onto the decoder's through the links.
    OggTarget target;
    OggLinkMap links;  // the stream's links mapped onto the target's frames
    char* memory = nullptr;  // the two blocks, 2 x kOggBlockBytes (library allocator)
    int block = 0;           // the block (0 or 1) the next decode fills
    ALuint buffers[2] = {0, 0};     // the AL-style buffers over the two blocks, queued in turn
    bool buffersGenerated = false;  // the buffers exist (Init ran); deleted with the channel
    ALuint source = 0;     // the voice source the blocks are queued on
    int voiceIndex = -1;   // the voice the channel serves; -1 for a sync group's track
    CSoundAsset* asset = nullptr;  // the sound playing, not owned; null when closed
    OggMemoryReader reader;  // over the asset's image when it streams from memory
    // 0 closed, 1 opening (waiting for the file hook), 2 opened (to prime), 3 playing, 4 playing looped.
    std::atomic<int> state{0};
    std::atomic<bool> loop{false};  // the stream loops at its loop end
    int64_t startMs = 0;            // where the stream starts, in milliseconds; clamped to its length
    // Frames of the target: where the next decoded block starts, the stream's length, and the loop
    // (end 0: the length). The loop points and length are read under the owner's lock.
    int64_t decodePos = 0, length = 0, loopStart = 0, loopEnd = 0;
    // The stream position the next read starts at: the decoder's, or one inside the kept samples
    // (the decoder catches up when the reads leave them).
    int64_t readPos = 0;
    // The asset's decoded samples, shared by every channel playing it (single-link streams only);
    // null when the budget is spent.
    std::shared_ptr<OggPcm> pcm;
    // Decoded frames in the target format not read yet, from `decodedAt` on.
    OggConverter converter;
    std::vector<int16_t> decoded;  // converted samples, interleaved
    size_t decodedAt = 0;          // samples of decoded already read
    std::vector<int16_t> scratch;  // the decoder's raw output, before conversion; grown as needed
    // Per queued block, oldest first: where in it the stream position jumped (a loop, a seek).
    std::deque<std::vector<OggMarker>> markers;
    bool active = false;  // serving a voice (under the owner's lock); false frees the voice at the tick
    int playState = 0;    // 0 stopped, 1 playing, 2 paused, as the stream thread last left it (under the lock)
    // Commands for the stream thread's next pass, oldest first, under the owner's lock: bit 0 play
    // (open anew), 1 loop, 2 start at pendingStart, or alone: 4 seek, 8 stop, 16 pause, 32 resume.
    std::deque<uint8_t> commands;
    // Written by the library's thread, taken by the stream thread at each pass.
    CSoundAsset* pendingAsset = nullptr;  // the sound the next play opens
    uint32_t pendingMask = 1;             // its listener mask
    float pendingStart = 0.0f;            // seconds to start (or seek) at
    double pendingLoopStart = 0.0, pendingLoopEnd = 0.0;  // the voice's loop in seconds (end 0: the stream's end)
    uint32_t mask = 1;  // the listener mask the source plays with
    double voiceLoopStart = 0.0, voiceLoopEnd = 0.0;  // the pending loop as taken by the last play
    // As a sync-group track: the gain of the previous mixed block, and position and length in frames.
    float prevGain = 1.0f;
    int64_t trackPos = 0;             // frames played
    int64_t trackLength = INT64_MAX;  // frames; INT64_MAX until known

private:
    // Primes a decoder that opened (result 0), or ends the channel with the decoder's error.
    void DecoderOpened(int result);
    void Unqueue(int count);
    // Up to `bytes` bytes of samples from readPos, from the kept samples or the decoder (which
    // keeps what continues them); 0 at the end, the decoder's error code below 0.
    long Read(char* out, int bytes, int frameBytes);
    // Moves readPos to a frame; the decoder's result.
    int SeekPcm(int64_t frame);
    // After the decoder moved: readPos from its place, nothing converted held back.
    void FollowDecoder();
    void Ended();
};
