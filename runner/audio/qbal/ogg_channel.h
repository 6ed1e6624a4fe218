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
    qbal::TableMutex lock;
    char error[2048] = {};
    bool errorFlag = false;
    void AddError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Logs and empties the text (the tick), prefixed with the owner's index.
    void Report(int index);
};

struct OggMarker {
    int64_t offset;    // frames into the block
    int64_t position;  // stream position at that offset
};

constexpr int kOggBlockBytes = 16384;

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

    OggOwner* owner = nullptr;
    OggVorbis_File vf{};
    bool vfOpen = false;
    vorbis_info* info = nullptr;
    // What the channel plays (set with info, under the owner's lock): positions, lengths and loop
    // points count its frames, which map onto the decoder's through the links.
    OggTarget target;
    OggLinkMap links;
    char* memory = nullptr;
    int block = 0;
    ALuint buffers[2] = {0, 0};
    bool buffersGenerated = false;
    ALuint source = 0;
    int voiceIndex = -1;
    CSoundAsset* asset = nullptr;
    OggMemoryReader reader;
    std::atomic<int> state{0};
    std::atomic<bool> loop{false};
    int64_t startMs = 0;
    int64_t decodePos = 0, length = 0, loopStart = 0, loopEnd = 0;
    // The stream position the next read starts at: the decoder's, or one inside the kept samples
    // (the decoder catches up when the reads leave them).
    int64_t readPos = 0;
    std::shared_ptr<OggPcm> pcm;
    // Decoded frames in the target format not read yet, from `decodedAt` on.
    OggConverter converter;
    std::vector<int16_t> decoded;
    size_t decodedAt = 0;
    std::vector<int16_t> scratch;
    std::deque<std::vector<OggMarker>> markers;
    bool active = false;
    int playState = 0;
    std::deque<uint8_t> commands;
    // Written by the library's thread, taken by the stream thread at each pass.
    CSoundAsset* pendingAsset = nullptr;
    uint32_t pendingMask = 1;
    float pendingStart = 0.0f;
    double pendingLoopStart = 0.0, pendingLoopEnd = 0.0;
    uint32_t mask = 1;
    double voiceLoopStart = 0.0, voiceLoopEnd = 0.0;
    // As a sync-group track: the gain of the previous mixed block, and position and length in frames.
    float prevGain = 1.0f;
    int64_t trackPos = 0;
    int64_t trackLength = INT64_MAX;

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
