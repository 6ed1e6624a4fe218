#pragma once
// Keyframes and keyframe stores. A keyframe covers a stretch of frames and holds one track key per
// channel; a store holds a track's keyframes (or a sequence's message or moment events) sorted by
// start frame. Both are templates over the key class, identical but for it; what they share lives
// in the non-template bases.
#include <cstdint>
#include <type_traits>

#include "runner/core/containers/chash_map.h"
#include "runner/sequences/sequence_base.h"
#include "runner/sequences/track_keys.h"

using KeyChannelMap = CHashMap<int32_t, CTrackKeyBase*>;

class CKeyframeBase : public CSequenceBaseClass {
public:
    CKeyframeBase();
    ~CKeyframeBase() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    // Takes the map over (the keyframe frees it); barriers to its keys.
    void AdoptChannels(KeyChannelMap* map);
    // Folds the change ids of the table curves that the keys name by index (the real and
    // audio-effect keyframes ask these in place of their keys).
    void FoldKeyCurves(int32_t since);

    float frame = 0;          // the first frame covered, in sequence frames
    float length = 0;         // frames covered when not stretched
    bool stretch = false;     // the keyframe lasts until the next one starts (length is ignored)
    bool disabled = false;    // kept for scripts ("disabled"); the runner evaluates the keyframe anyway
    KeyChannelMap* channels;  // owned: channel number -> the key of that channel
};

template <class K>
class Keyframe final : public CKeyframeBase {
public:
    // Every key that changed after this keyframe raises its change id. The real and audio-effect
    // keyframes ask the table curves their keys name by index instead (not the keys, nor embedded
    // curves), so an edited curve point rebuilds the rows of the tracks that use the curve.
    void CollectChildChanges() override {
        int32_t since = changeId;
        if constexpr (std::is_base_of_v<CCurvedValueKey, K>)
            FoldKeyCurves(since);
        else
            channels->ForEach([&](const KeyChannelMap::Element& e) { FoldChild(e.value, since); });
    }
};

// How FindKeysCrossed reads one update of a head.
struct KeyCrossing {
    bool inclusiveEnd = false;  // a key on the sequence's far end (its start, moving back) counts once reached
    bool wrapped = false;       // the head passed an end this update, even if it landed beyond previous
};

// The keyframe store: class name "SequenceKeyframeStore" on the shared plain-struct prototype, with
// its own "keyframes" member bound to it.
class IKeyframeStore : public CSequenceBaseClass {
public:
    IKeyframeStore();
    ~IKeyframeStore() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    void CollectChildChanges() override;
    virtual int32_t GetKeyframeCount() const { return count; }
    // Replaces the list with the array's keyframes in array order (the "keyframes" setter).
    void SetKeyframes(const RValue* value, int32_t index);
    // The "keyframes" getter: all keyframes as an array, or keyframe index.
    void GetKeyframes(RValue* result, int32_t index) const;
    // Inserts at frame order; false (nothing kept) when a keyframe already starts at frame.
    bool Insert(CKeyframeBase* keyframe);
    bool HasFrame(float frame) const;

    // The key active at t (its span holds t; a head resting on end is inside a last key ending
    // there), or -1.
    int32_t FindKeyAt(float t, float end) const;
    // The key's length: until the next key (or end) for a stretched key, less one; 0 out of range.
    float GetKeyLength(int32_t index, float end) const;
    // The run of keys the interval between a and b touches; from is first in the direction of
    // travel (a backward run has from > to).
    bool FindKeysInRange(float a, float b, int32_t* from, int32_t* to, float direction, bool inclusiveEnd,
                         float endValue) const;
    // Up to two runs crossed in one update of a head in playback mode `mode`; speed is the
    // reciprocal of the expected head step.
    bool FindKeysCrossed(int32_t mode, float speed, float length, float previous, float head, float direction,
                         int32_t from[2], int32_t to[2], KeyCrossing how) const;

    CKeyframeBase** keyframes = nullptr;  // owned array of count entries, sorted by frame
    int32_t count = 0;                    // keyframes held
    int32_t capacity = 0;                 // entries the array has room for
};

template <class K>
class CKeyFrameStore final : public IKeyframeStore {
public:
    // Adds a keyframe at frame with the given channel map, which it then owns; false (the caller
    // keeps the map) when a keyframe already starts at exactly that frame.
    bool AddKeyframe(float frame, float length, bool stretch, bool disabled, KeyChannelMap* map) {
        if (HasFrame(frame)) return false;
        auto* keyframe = new Keyframe<K>();
        keyframe->frame = frame;
        keyframe->length = length;
        keyframe->stretch = stretch;
        keyframe->disabled = disabled;
        keyframe->AdoptChannels(map);
        Insert(keyframe);
        keyframe->MarkChanged();
        MarkChanged();
        return true;
    }
};

// The first key of the keyframe's channel map in the map's own order, or null.
CTrackKeyBase* Keyframe_GetFirstKey(const CKeyframeBase* keyframe);
// A new keyframe of the class that a keyframe type number names (1-7, 13-18), empty; null otherwise.
CKeyframeBase* Keyframe_New(int32_t type);
// A new store for the keys of a track type number (1-7, 13, 14, 17-19; 15 and 16 for the message
// and moment events), or null.
IKeyframeStore* KeyframeStore_New(int32_t type);
