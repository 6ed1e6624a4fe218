#pragma once
// Tracks: a sequence's list of tracks, each with its child tracks, its keyframe store (keyed types),
// curves of its own and tags. The type decides the class and what the keys mean. Every live track is
// in SequenceTrackTable under its id, which link tags name.
#include <cstdint>
#include <vector>

#include "runner/core/containers/chash_map.h"
#include "runner/core/gc.h"
#include "runner/sequences/keyframes.h"
#include "runner/sequences/sequence_base.h"
#include "runner/sequences/sequence_props.h"

class CSequenceBaseTrack;

// Parameter tracks (real, colour, audio effect...) feed their parent's node; the tree walks of the
// update and the drawing skip them.
inline bool SequenceTrack_IsParameter(int32_t type) { return (type >= 3 && type <= 6) || type == 19; }

// What a parameter track's Evaluate writes: the value of a real or audio-effect track, the packed
// colour of a colour track.
union TrackValue {
    float real;
    uint32_t colour;
};

// Track tags: plain engine objects owned by their track's tag map.
class TrackTag {
public:
    explicit TrackTag(int32_t kind_) : kind(kind_) {}
    virtual ~TrackTag() = default;
    int32_t kind;  // kTagLink, kTagInvisible or kTagDisable; one tag of a kind per track
};
constexpr int32_t kTagLink = 0;
constexpr int32_t kTagInvisible = 1;
constexpr int32_t kTagDisable = 2;

class TagLink final : public TrackTag {
public:
    explicit TagLink(int32_t id) : TrackTag(kTagLink), linkedTrackId(id) {}
    int32_t linkedTrackId;                      // the track whose keys this one uses, by SequenceTrackTable id
    CSequenceBaseTrack* linkedTrack = nullptr;  // cached by GetLinkedTrack
};
class TagInvisible final : public TrackTag {
public:
    TagInvisible() : TrackTag(kTagInvisible) {}
};
class TagDisable final : public TrackTag {
public:
    TagDisable() : TrackTag(kTagDisable) {}
};

using TrackTagMap = CHashMap<int32_t, TrackTag*>;

// Every live track by id (8 slots at first).
CHashMap<int32_t, CSequenceBaseTrack*>& SequenceTrackTable();

// A doubly linked list of tracks (through their next and previous), first and last held by the owner.
struct TrackList {
    CSequenceBaseTrack* first = nullptr;  // null for an empty list
    CSequenceBaseTrack* last = nullptr;   // null for an empty list
    std::vector<QBObjectBase*> Items() const;
    // Links the entries in, each once: an entry already linked by this call is skipped, so no list
    // ever walks in a circle. reversed links each at the front (the list ends up in reverse array
    // order); otherwise in array order. parent, when given, becomes each entry's parent.
    void Replace(QBObjectBase* owner, const std::vector<CSequenceBaseTrack*>& entries, bool reversed,
                 CSequenceBaseTrack* parent);
};

class CSequenceBaseTrack : public CSequenceBaseClass {
public:
    explicit CSequenceBaseTrack(int32_t type);
    ~CSequenceBaseTrack() override;

    bool GCMark(uint32_t* bitmap, int bits) override;
    // Both leave the track table first, so a link never resolves to a freed track; the collector
    // calls ClearWeakRefs on the main thread before it hands an object to its thread.
    void GCFree(bool keepMemberMap) override;
    void ClearWeakRefs() override;

    // Installs the script class "SequenceTrack" (the real, colour, audio-effect and clip-mask
    // tracks their own).
    virtual void InitProperties();
    // The address of the field that holds the keyframe store; null for tracks without keys.
    virtual IKeyframeStore** GetKeyframeStoreSlot() { return nullptr; }
    IKeyframeStore* GetKeyframeStore() {
        IKeyframeStore** slot = GetKeyframeStoreSlot();
        return slot ? *slot : nullptr;
    }

    // subType from the name: the parameter name table, case-insensitive, first match; 0 otherwise.
    void SetParameterKindFromName();
    // The track that the link tag names (cached in the tag), or null.
    CSequenceBaseTrack* GetLinkedTrack();
    // The last track of the link chain: this track when not linked, and also when the chain comes
    // back to a track already passed (reported once per track on the console when report is set).
    CSequenceBaseTrack* LinkChainEnd(bool report = true);
    // The store of the last track of the link chain (the own store when not linked).
    IKeyframeStore* GetLinkedKeyframeStore();
    // The keyframe count of that store (0 without one).
    int32_t GetKeyframeCount();
    // Evaluate and EvaluateChannel of the last track of the link chain; false when it is not a
    // parameter track.
    bool EvaluateLinked(int32_t channel, float time, float length, TrackValue* out);
    bool EvaluateLinkedChannel(int32_t channel, float time, float length, float* out);
    // A sprite-frames track's image index at time (its own keyframes), or -1 when no keyframe
    // covers time or none of them has a key; -1 for other tracks.
    float GetFrameAtTime(float time);
    bool IsVisible() const { return !HasTag(kTagInvisible); }
    bool IsEnabled() const { return !HasTag(kTagDisable); }
    bool HasTag(int32_t tagKind) const { return tags && tags->Find(tagKind); }
    // Adds (on) or removes (off) the tag of tagKind; the map is made on first use.
    void SetTag(int32_t tagKind, bool on);
    // Links the track to the track of id (replacing an older link).
    void LinkTo(int32_t id);

    int32_t trackId;  // unique for the run (Sequence_State().nextTrackId); link tags name it
    int32_t type;  // the track type number (1 graphic .. 19 audio effect); fixed at construction
    OwnedText name;  // for a parameter track, the parameter it animates ("position", "gain"...)
    int32_t subType = 0;  // a parameter track's parameter kind, from its name; 0 for none
    int32_t traits = 0;  // bit 0: child tracks are placed without this track's origin offset
    bool applyOnce = false;  // a parameter track applies its value on the first evaluation only
    std::vector<QBObjectBase*> ownedCurves;  // curves embedded in this track's keys
    CSequenceBaseTrack* parent = nullptr;  // the track above; null for a sequence's top-level tracks
    TrackList children;  // owned; each child's parent is this track
    TrackTagMap* tags = nullptr;  // owned; made by the first SetTag
    CSequenceBaseTrack* next = nullptr;  // the sibling after this one in its list
    CSequenceBaseTrack* previous = nullptr;  // the sibling before
    bool linkLoopReported = false;  // a link chain that comes back on itself is said once per track

private:
    // Main thread only: a track the collector frees has left in ClearWeakRefs, so the destructor,
    // which may run on the collector's thread, finds nothing to do.
    void LeaveTables();
    void ReleaseOwnedCurves();
    bool inTrackTable = false;  // entered in SequenceTrackTable; left before the track is freed
};

// A track with a keyframe store of K's keys, made with the track. The final classes install their
// script class once they are whole.
template <class K, class Base = CSequenceBaseTrack>
class CSequenceKeyedTrack : public Base {
public:
    explicit CSequenceKeyedTrack(int32_t type) : Base(type), keyframes(new CKeyFrameStore<K>()) {
        GC_WriteBarrier(this, keyframes);
    }
    IKeyframeStore** GetKeyframeStoreSlot() override { return &keyframes; }
    IKeyframeStore* keyframes;  // the track's keys, a CKeyFrameStore<K>; a GC child of the track
};

// A point of a parameter track's row: the channel's value at a time.
struct TrackSample {
    float x = 0;  // time in frames
    float y = 0;  // the channel's value
};

// One channel's piecewise curve, in keyframe order; rebuilt from the keys when they changed.
struct TrackRow {
    std::vector<TrackSample> points;  // in time order, curves sampled into points
    bool built = false;               // false: allocated but never built
};

// Parameter tracks animate one named parameter of their parent track through rows, one per channel
// of their keys. A row is built once and reused until the keyframes below the track change.
class CSequenceParameterTrack : public CSequenceBaseTrack {
public:
    explicit CSequenceParameterTrack(int32_t type) : CSequenceBaseTrack(type) {}
    // Whether the keyframe store changed after id; false without a store.
    bool HaveKeyframesChangedSince(int32_t id) {
        IKeyframeStore* store = GetKeyframeStore();
        return store && store->HasChangedSince(id);
    }
    // The store's change id, -1 without a store.
    int32_t GetKeyframesChangeId() {
        IKeyframeStore* store = GetKeyframeStore();
        return store ? store->changeId : -1;
    }
    // Appends a sample (0, 0) to an existing row.
    TrackSample* AddRowSample(int32_t row);
    // Makes rows up to count (new rows never built).
    void SetRowCount(int32_t count);

    // The channel's value at time (rows rebuilt first when stale); false when the row has no points.
    virtual bool EvaluateChannel(int32_t channel, float time, float length, float* out);
    // The track's value at time: false, out untouched, when disabled or without keyframes.
    virtual bool Evaluate(int32_t channel, float time, float length, TrackValue* out);
    // Rebuilds one row from the keyframes of the track's own store.
    void BuildChannel(int32_t channel, float length);
    // The area under the row as last built over [from, to], floored at 0.
    bool IntegrateChannel(int32_t channel, float from, float to, float* out);

    int32_t interpolation = 0;   // 0 step, any other value linear
    std::vector<TrackRow> rows;  // one per channel; grown on demand, never shrunk

protected:
    // Rebuilds every row in use when row channel is missing or empty or the keyframes changed.
    void RefreshRows(int32_t channel, float length);
    // The index of the last point not after time (the row holds points, time within them).
    static int32_t FindPoint(const TrackRow& row, float time);
};

class CSequenceGraphicTrack final : public CSequenceKeyedTrack<CGraphicTrackKey> {
public:
    CSequenceGraphicTrack() : CSequenceKeyedTrack(1) { InitProperties(); }
};
class CSequenceAudioTrack final : public CSequenceKeyedTrack<CAudioTrackKey> {
public:
    CSequenceAudioTrack() : CSequenceKeyedTrack(2) { InitProperties(); }
    bool GCMark(uint32_t* bitmap, int bits) override;
    QBObjectBase* bus = nullptr;  // made by the evaluation
};
class CSequenceRealTrack final : public CSequenceKeyedTrack<CRealTrackKey, CSequenceParameterTrack> {
public:
    CSequenceRealTrack() : CSequenceKeyedTrack(3) { InitProperties(); }
    void InitProperties() override;
};
class CSequenceColorTrack final : public CSequenceKeyedTrack<CColorTrackKey, CSequenceParameterTrack> {
public:
    CSequenceColorTrack() : CSequenceKeyedTrack(4) { InitProperties(); }
    void InitProperties() override;
    // Channels 0-3 (alpha, red, green, blue) packed into out->colour.
    bool Evaluate(int32_t channel, float time, float length, TrackValue* out) override;
};
class CSequenceBoolTrack final : public CSequenceKeyedTrack<CBoolTrackKey> {
public:
    CSequenceBoolTrack() : CSequenceKeyedTrack(5) { InitProperties(); }
};
class CSequenceStringTrack final : public CSequenceKeyedTrack<CStringTrackKey> {
public:
    CSequenceStringTrack() : CSequenceKeyedTrack(6) { InitProperties(); }
};
class CSequenceSequenceTrack final : public CSequenceKeyedTrack<CSequenceTrackKey> {
public:
    CSequenceSequenceTrack() : CSequenceKeyedTrack(7) { InitProperties(); }
};
class CSequenceClipMaskTrack final : public CSequenceBaseTrack {
public:
    CSequenceClipMaskTrack() : CSequenceBaseTrack(8) { InitProperties(); }
    void InitProperties() override;
};
class CSequenceClipMask_MaskTrack final : public CSequenceBaseTrack {
public:
    CSequenceClipMask_MaskTrack() : CSequenceBaseTrack(9) { InitProperties(); }
};
class CSequenceClipMask_SubjectTrack final : public CSequenceBaseTrack {
public:
    CSequenceClipMask_SubjectTrack() : CSequenceBaseTrack(10) { InitProperties(); }
};
class CSequenceGroupTrack final : public CSequenceBaseTrack {
public:
    CSequenceGroupTrack() : CSequenceBaseTrack(11) { InitProperties(); }
};
class CSequenceSpriteFramesTrack final : public CSequenceKeyedTrack<CSpriteFramesTrackKey> {
public:
    CSequenceSpriteFramesTrack() : CSequenceKeyedTrack(13) { InitProperties(); }
};
class CSequenceInstanceTrack final : public CSequenceKeyedTrack<CInstanceTrackKey> {
public:
    CSequenceInstanceTrack() : CSequenceKeyedTrack(14) { InitProperties(); }
};
class CSequenceTextTrack final : public CSequenceKeyedTrack<CTextTrackKey> {
public:
    CSequenceTextTrack() : CSequenceKeyedTrack(17) { InitProperties(); }
};
class CSequenceParticleTrack final : public CSequenceKeyedTrack<CParticleTrackKey> {
public:
    CSequenceParticleTrack() : CSequenceKeyedTrack(18) { InitProperties(); }
};
class CSequenceAudioEffectTrack final : public CSequenceKeyedTrack<CAudioEffectTrackKey, CSequenceParameterTrack> {
public:
    CSequenceAudioEffectTrack() : CSequenceKeyedTrack(19) { InitProperties(); }
    void InitProperties() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    // Row r is parameter r of the effect: its default before the first key, never interpolated
    // for row 0 ("bypass"), rounded down for integer parameters; false for a row with no parameter.
    bool EvaluateChannel(int32_t channel, float time, float length, float* out) override;
    QBObjectBase* effect = nullptr;  // made by the evaluation
};

// A new track of a type number (1-11, 13, 14, 17-19); null for the others.
CSequenceBaseTrack* SequenceTrack_New(int32_t type);
// The parameter kind of a track name (0 for null and unlisted names).
int32_t SequenceTrack_ParameterKind(const char* name);
// Track entries of an array value for a "tracks" setter: false after an error (or for a value that
// is not an array, silently); the first entry that is not a track raises
// "Entry %d in array passed to tracks property is not a track".
bool SequenceTrack_EntriesOf(const RValue* value, std::vector<CSequenceBaseTrack*>* out);
