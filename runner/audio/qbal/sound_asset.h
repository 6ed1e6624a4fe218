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

    std::string name;  // the game data's name; a stream's path, "buffer sound: <index>", empty for queues
    CTimedGain gain{1.0f};  // the asset's gain, 0 and up, fading over time; multiplies its voices
    float pitch = 1.0f;     // the asset's pitch factor (0.0039..256)
    // Seconds: the loop new voices take (end 0: the sound's end).
    double loopStart = 0.0, loopEnd = 0.0;
    const void* data = nullptr;  // u32 byte count, then the bytes
    int groupIndex = 0;          // its entry in its group's file
    // The AL-style buffer of its samples: -1 when none was made (or it was freed), 0 before the
    // first attempt. Read by group loader threads.
    std::atomic<int> alBuffer{-1};
    bool streamed = false;          // read from its Ogg file while it plays
    bool compressed = false;        // an Ogg image decoded while it plays
    bool decompressOnLoad = false;  // an Ogg image decoded whole into a buffer when prepared
    bool preparePending = false;    // a default-group asset not prepared yet (see Ready)
    // The Ogg image inside data (after the byte count), not owned; null until prepared.
    const unsigned char* compressedData = nullptr;
    uint32_t compressedSize = 0;  // bytes of compressedData
    std::string path;             // streamed sounds: the file; empty otherwise
    // A stream's decoded samples, kept for its next pass (runner/audio/qbal/ogg_pcm.h).
    std::shared_ptr<OggPcm> decoded;
    float duration = -1.0f;  // seconds, as the game data says; -1 when not given
    int sampleRate = 0;      // frames per second; 0 until the data is first asked about
    int channels = 1;        // 1 or 2; known once sampleRate is
    float startPosition = 0.0f;  // seconds into the sound a voice starts at unless told otherwise
    int groupId = 0;             // its audio group; 0: the default group
    bool isQueue = false;        // an audio queue: blocks are queued on its one voice's source
    // Buffer sounds: the game's buffer the samples live in. Queues: the blocks' sample type (1 for
    // 8-bit) and layout (1 for stereo), and whether played blocks are reported.
    int sourceBuffer = -1;  // the game's buffer index; -1 when none
    int queueFormat = 0;    // 1: unsigned 8-bit, else signed 16-bit
    int queueLayout = 0;    // 1: interleaved stereo, else mono
    bool queueEvents = false;  // played blocks become QBAL_QueueEvents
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
