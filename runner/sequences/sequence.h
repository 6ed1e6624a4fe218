#pragma once
// A sequence asset: its playback settings, two stores of event keyframes (message and moment
// events) and its top-level tracks. Scripts see it as a struct of class "Sequence" whose eleven
// properties read and write these fields, plus eight event members holding -1 until a script puts
// methods there.
#include <cstdint>
#include <vector>

#include "runner/core/containers/chash_map.h"
#include "runner/sequences/keyframes.h"
#include "runner/sequences/sequence_base.h"
#include "runner/sequences/sequence_props.h"
#include "runner/sequences/tracks.h"

class GameDataFile;
struct GameDataChunk;

// The event members every sequence has; the game data's event functions name the first seven by
// number (0 "event_create" to 6 "event_async_system").
extern const char* const kSequenceEventMembers[8];
constexpr int32_t kSequenceEventSlots = 7;
// How deep sequences may play each other through sequence tracks: a sequence that plays itself,
// directly or through others, would otherwise be walked without end.
constexpr int32_t kMaxSequenceNesting = 32;

class CSequence final : public CSequenceBaseClass {
public:
    CSequence();
    bool GCMark(uint32_t* bitmap, int bits) override;
    // Reads the sequence record at file offset `record` of the chunk: settings, message keyframes,
    // tracks, event functions and moment keyframes. A record that breaks off keeps what was read
    // and prints one console line naming the sequence.
    void LoadFromRecord(const GameDataFile& file, const GameDataChunk& chunk, uint32_t record);
    // Folds a head back into the sequence by its loop mode: one-shot clamps (finished at the end it
    // runs into), loop wraps, ping-pong reflects and turns. finished is always written; wrapped only
    // ever set. A null sequence does nothing.
    static void ApplyPlaybackMode(const CSequence* sequence, float* head, float* direction, bool* finished,
                                  bool* wrapped);
    // The distinct object indices its instance tracks name, in the order first met walking the
    // tracks depth first and into the sequences its sequence tracks play.
    std::vector<int32_t> CollectObjectIndices() const;
    // A time folded into the sequence by its loop mode, as ApplyPlaybackMode folds a head; a
    // ping-pong turn sets *direction when given.
    float FoldTime(float time, float* direction = nullptr) const;
    // The head's step per game frame before speed scale and direction.
    double FrameStep(double fps) const;

    int32_t id = 0;                                // slot in the sequence table
    OwnedText name;                                // the asset name scripts and layers find it by
    int32_t loopmode = 0;                          // 0 one-shot, 1 loop, 2 ping-pong
    float playbackSpeed = 30;                      // frames per second or per game frame
    int32_t playbackSpeedType = 0;                 // 0 frames per second, 1 frames per game frame
    float length = 0;                              // in frames
    float xorigin = 0;                             // pixels: the point of the sequence placed at the element's position
    float yorigin = 0;                             // likewise vertically
    float volume = 1;                              // factor on every audio track's gain, >= 0
    bool fromGameData = false;                     // an asset of the game data (not made by a script)
    IKeyframeStore* messageEventKeyframes;         // keys of broadcast messages; a GC child
    IKeyframeStore* momentKeyframes;               // keys of moment events (script functions); a GC child
    TrackList tracks;                              // the top-level tracks; each owns its children
    int32_t eventFunctionCount = 0;                // entries the game data gave for eventFunctions
    CHashMap<int32_t, int32_t> eventFunctions{8};  // event number -> function id
};
