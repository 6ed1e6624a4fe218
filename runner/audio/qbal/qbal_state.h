#pragma once
// The audio library's mutable state in one record, reached through Qbal_State(): the clock and the
// last error, the AL-style layer's error and current context, the device-change signal, the voice
// sources and their pool, the listener, the mixer's clocks and output blocks, the buses' mixer, the
// asset, buffer-sound, queue and stream tables, fades, audio groups, audio inputs, the Ogg stream
// threads, sync groups and decoded-PCM budget, the oscillators' wavetables and the ended-voice
// tracker. The service tables are a record of their own (qbal_internal.h). Unless a field says
// otherwise it belongs to the library's thread (the one calling QBAL_*, the game's main thread).
#include <atomic>
#include <cstdint>
#include <deque>
#include <forward_list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/audio_input.h"
#include "runner/audio/qbal/listener.h"
#include "runner/audio/qbal/mixer.h"
#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/oscillator.h"
#include "runner/audio/qbal/qbal_sound.h"

class CAudioBusMixer;
class CSoundAsset;
class PlaybackTracker;
struct CAudioEmitter;
struct CAudioGroup;
struct CNoise;
struct COggSyncGroup;
struct CTimedGain;

// Where every library time comes from.
struct QbalClock {
    // Tests and the offline device inject a clock (SetClockSource); null: the steady clock.
    std::atomic<qbal::ClockSource> source{nullptr};
    std::atomic<void*> user{nullptr};  // handed to the injected clock on every read
    // NowNs() at the last QBAL_Tick, 0 before the first and after shut-down: a starting source
    // takes it as its play tick, so that sounds started in one tick line up in the first block.
    std::atomic<int64_t> tickNs{0};
};

// The voices' AL-style sources: one per voice, made at start-up (128) or by EngineSetNumVoices.
struct QbalVoiceSources {
    int count = 0;             // voices, and names in `names`
    ALuint* names = nullptr;   // owned (library allocator); null before start-up and after shut-down
    int falloffModel = 0;      // the game's falloff model 0..6 (QBAL_EngineSetFalloffModel); 0: none
};

// The mixer's clocks (nanoseconds of NowNs) and the list of output blocks the debug overlay reads.
struct QbalMixerState {
    std::atomic<int64_t> lastMix{0};     // when the last block was mixed; 0 until the first tick
    std::atomic<int64_t> endOfBlock{0};  // when the last block's audio ends playing
    double catchUpRemainder = 0;         // the fraction of a frame the catch-up wait left; device thread only
    // Guards the four fields below. A plain lock: the list outlives the library's own mutex table
    // (the overlay may read it after shut-down).
    std::mutex blockLock;
    // The device thread copies each block into the next record (storage reused); never shrinks
    // except when emptied at shut-down.
    std::vector<MixerOutputBlock> blocks;
    int blockCount = 0;      // records written since positions last advanced (back to 0 each block)
    int blockHighWater = 0;  // the most records ever in use at once; only grows until shut-down
};

// The sound tables. A sound index's hundred-thousands tier picks the table (0 assets, 1 buffer
// sounds, 2 queues, 3 streams) and the rest is the slot; voices have ids from 400001 up. Tables own
// their assets (null slots are free); deleted at shut-down.
struct QbalSoundTables {
    std::vector<CSoundAsset*> assets;   // the game data's sounds, by asset index
    std::vector<std::string> names;     // parallel to assets
    std::unordered_map<std::string, int> byName;  // asset name to index
    std::vector<CSoundAsset*> bufferSounds;       // sounds over the game's buffers (100000 + slot)
    std::vector<CSoundAsset*> queues;             // audio queues (200000 + slot)
    std::vector<CSoundAsset*> streams;            // sounds streamed from Ogg files (300000 + slot)
    // Blocks a queue has finished with, for the game's asynchronous events; emptied by the take.
    std::vector<QBAL_QueueEvent> queueEvents;
};

// Voices and what changes them over time.
struct QbalVoiceState {
    std::vector<CNoise*> pool;                // every voice made; grows, entries reused, never freed before shut-down
    int32_t nextInstanceId = 400001;          // the id the next played voice takes; reset at shut-down
    std::forward_list<CTimedGain*> fades;     // gains fading now; a gain leaves when it arrives or dies
    std::vector<CAudioEmitter*> emitters;     // by emitter index; owned, null slots free
    std::atomic<CAudioBusMixer*> busMixer{nullptr};  // made at start-up; the device thread mixes through it
    std::atomic<int32_t> nextEffectId{0};     // the id of the next effect made, on any thread
};

// Audio groups: group 0 holds the assets of no named group and is always loaded.
struct QbalGroupState {
    std::map<int, CAudioGroup*> byId;  // owned; made before the service tables are installed
    int nextId = 0;                    // the id the next group takes
    std::deque<int> loaded;            // groups whose load finished, for the game's poll
    // Group files released on unload: the runner's blocks, handed back by its poll even after
    // shut-down.
    std::deque<void*> released;
};

// Audio inputs (capture devices).
struct QbalInputState {
    std::map<int, CAudioInput> open;   // by handle
    AudioInputHandles handles;         // the handles' pool
    std::vector<std::string> devices;  // capture device names as last enumerated; an index names one
};

// The Ogg layer: stream threads, sync groups and decoded PCM kept in memory.
struct QbalOggState {
    OggStreams streams;                 // the four stream threads and their channel total
    std::vector<COggSyncGroup*> syncGroups;  // by sync-group index; owned, null slots free
    int debugGroup = -1;                // the sync group the debug overlay shows; -1: none
    // Bytes of decoded PCM kept by every asset (OggPcm), against the total cap; any thread.
    std::atomic<int64_t> keptBytes{0};
    // Guards the assets' PCM store pointers and keptOrder: stream threads open channels while the
    // library's thread releases group data.
    std::mutex storeLock;
    // The assets holding a store, least recently played first; a full budget lets the first that
    // no voice reads go.
    std::vector<CSoundAsset*> keptOrder;
};

struct QbalState {
    QbalClock clock;        // the time source and the last tick's time
    char lastError[1024] = {};  // the text of the last failed call (QBAL_GetLastError); overwritten by each
    std::atomic<ALenum> alError{AL_NO_ERROR};  // the AL-style layer's latest error, cleared when read
    std::atomic<ALCcontext_struct*> currentContext{nullptr};  // the AL-style context calls act on; null: none
    // The default-device change signal: 0 from a change until the library's tick reopens the device.
    std::atomic<int> deviceValid{1};
    // True until the first change: the first device starts mixing at once, later ones catch up.
    std::atomic<bool> firstDevice{true};
    QbalVoiceSources sources;  // the voices' AL-style sources
    ListenerRecord* listener = nullptr;  // owned; null before start-up and after shut-down
    uint32_t defaultListenerMask = 1;    // the listener mask new emitters take
    QbalMixerState mixer;       // read and written by the device thread under the fields' own rules
    QbalSoundTables sounds;     // what plays
    QbalVoiceState voices;      // what is playing and how
    QbalGroupState groups;      // loading and unloading sets of sounds
    QbalInputState inputs;      // capture
    QbalOggState ogg;           // decoding and streaming
    Wavetables wavetables;      // shared by every oscillator; built by the first, kept for the run
    // Ends of voices collected for the game's events; made at start-up, any thread reports through it.
    std::atomic<PlaybackTracker*> tracker{nullptr};
};
// Made on first use and never destroyed: the device, stream and group-loader threads, and objects
// freed at exit, may still reach it after static objects end.
QbalState& Qbal_State();
