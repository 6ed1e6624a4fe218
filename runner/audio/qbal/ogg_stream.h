#pragma once
// The stream side of the Ogg layer: four stream threads, each serving every fourth voice with one
// channel, started on first use (on a device that makes the passes itself, every channel is made
// at the start and no thread runs). Sounds streamed from files are not opened yet (their play fails
// with "Failed to open %s"); in-memory Ogg images of kind 102 stream.
#include <cstdint>
#include <memory>
#include <vector>

struct CNoise;
class CSoundAsset;
struct SOggChannel;
struct COggThread;

// The stream threads (part of the library's state).
struct OggStreams {
    std::vector<std::unique_ptr<COggThread>> threads;  // four after COggAudio::Init; empty after Ogg_StopAll
    int channelTotal = 0;  // channels over all threads: the voice count rounded down to a multiple of 4
    // Out of line, where a thread is a complete type.
    OggStreams();
    ~OggStreams();
};

struct COggAudio {
    // Sets up idle threads for a voice count (channels: the count rounded down to a multiple of 4).
    static void Init(int voiceCount);
};
// Stops and joins every stream thread and frees them.
void Ogg_StopAll();
// One pass of every stream whose device makes the passes (`RendersStreams`): commands taken,
// decoders opened, spent blocks refilled, as its thread's pass would.
void Ogg_StreamPass();
int Ogg_ThreadCount();
// True when the output device makes the passes of the streams and sync groups (no threads).
bool Ogg_DevicePassesStreams();
int Ogg_ChannelsPerThread();

bool Ogg_PlayVoice(CSoundAsset* sound, CNoise* voice);
void Ogg_StopVoice(CNoise* voice);
void Ogg_PauseVoice(CNoise* voice);
void Ogg_ResumeVoice(CNoise* voice);
bool Ogg_VoiceIsPaused(CNoise* voice);
void Ogg_SetPosition(CNoise* voice, float seconds);
void Ogg_SetLoopStart(CNoise* voice, double seconds);
void Ogg_SetLoopEnd(CNoise* voice, double seconds);
void Ogg_SetLoopState(CNoise* voice, bool loop);
// The stream position in seconds of a streamed voice; false when no channel plays it.
bool Ogg_GetPosition(CNoise* voice, int sampleRate, float* seconds);
// The tick: reports thread errors, frees voices whose streams ended, deletes destroyed streams no
// channel or sync group plays any more, and destroys failed sync groups.
void Ogg_Tick(const std::vector<CNoise*>& pool);
