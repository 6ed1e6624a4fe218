#pragma once
// Sound assets: the asset record, the asset table with its names, and resolving a sound index.
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/audio/qbal/qbal_internal.h"
#include "runner/audio/qbal/timed_gain.h"

class OggPcm;

class CSoundAsset {
public:
    ~CSoundAsset();
    // Makes the asset playable: a buffer from its WAV image, or a decoded Ogg image.
    void Prepare();
    // Group 0's assets are made playable when first used rather than all at start-up: the first
    // play, length or format query prepares one still waiting.
    CSoundAsset* Ready() {
        if (preparePending) {
            preparePending = false;
            Prepare();
        }
        return this;
    }
    void FreeALBuffer();
    int GetSampleRate();
    int GetNumChannels();
    // Streamed or compressed: its voices are fed by the Ogg layer.
    bool PlaysThroughOgg() const { return streamed || compressed; }

    std::string name;
    CTimedGain gain{1.0f};
    float pitch = 1.0f;
    double loopStart = 0.0, loopEnd = 0.0;
    const void* data = nullptr;  // u32 byte count, then the bytes
    int groupIndex = 0;
    std::atomic<int> alBuffer{-1};
    bool streamed = false;
    bool compressed = false;
    bool decompressOnLoad = false;
    bool preparePending = false;
    const unsigned char* compressedData = nullptr;
    uint32_t compressedSize = 0;
    std::string path;
    // A stream's decoded samples, kept for its next pass (runner/audio/qbal/ogg_pcm.h).
    std::shared_ptr<OggPcm> decoded;
    float duration = -1.0f;
    int sampleRate = 0;
    int channels = 1;
    float startPosition = 0.0f;
    int groupId = 0;
    bool isQueue = false;
    // Buffer sounds: the game's buffer the samples live in. Queues: the blocks' sample type (1 for
    // 8-bit) and layout (1 for stereo), and whether played blocks are reported.
    int sourceBuffer = -1;
    int queueFormat = 0;
    int queueLayout = 0;
    bool queueEvents = false;
    // Streams: set by QBAL_StreamDestroy; the Ogg layer's tick deletes it once nothing plays it.
    bool destroyed = false;
};

// The asset table; slots are never freed while the library runs.
std::vector<CSoundAsset*>& Asset_Table();
std::vector<std::string>& Asset_Names();
// Null for an index that names no sound.
CSoundAsset* Audio_GetSound(int index);
bool Audio_IsQueueIndex(int index);
// Streams by slot (sound index 300000 + slot); an empty entry is a free slot.
std::vector<CSoundAsset*>& Stream_Table();
void Streams_DeleteAll();
// Deletes every asset and empties the tables (shut-down).
void Asset_DeleteAll();
