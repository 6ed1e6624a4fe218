#pragma once
// Animation curves: a curve is a named list of channels; a channel is a function of x in [0, 1] given
// by its points, its type (0 linear, 1 Catmull-Rom, 2 Bezier; other types sample as linear) and its
// iterations. Scripts see the three as structs ("AnimationCurve", "AnimationCurveChannel",
// "CurvePoint"). A channel samples its points into a cached table that it rebuilds only after a point
// took a newer change id than the channel.
#include <cstdint>
#include <vector>

#include "runner/sequences/sequence_base.h"
#include "runner/sequences/sequence_props.h"

class CSequenceParameterTrack;

class CCurvePoint final : public CSequenceBaseClass {
public:
    CCurvePoint();

    float posx = 0;              // x, 0..1
    float value = 0;             // y at posx
    float inDx = 0, inDy = 0;    // Bezier handle before the point, relative to it
    float outDx = 0, outDy = 0;  // Bezier handle after the point
};

struct CurveSample {
    float x;  // 0..1
    float y;  // the channel's value at x
};

class CAnimCurveChannel final : public CSequenceBaseClass {
public:
    CAnimCurveChannel();
    bool GCMark(uint32_t* bitmap, int bits) override;
    // A point newer than the channel rebuilds the samples once.
    void CollectChildChanges() override;

    // The value at x (clamped to [0, 1]), rebuilding the samples first when they are stale.
    float Evaluate(float x);
    // True when the samples are missing or a point changed since the channel's change id; the points
    // are asked at most once per counter value.
    bool NeedsRebuild();
    // Samples the points by type; the channel's change id then covers its points'.
    void Rebuild();
    void BuildBezier();
    void BuildCatmullRom();
    void ClearSamples() { samples.clear(); }
    // The non-null point newer than since, if any.
    bool APointChangedSince(int32_t since);

    OwnedText name;                    // animcurve_get_channel finds the first channel of a name
    int32_t type = 0;                  // 0 linear, 1 Catmull-Rom, 2 Bezier
    int32_t iterations = 16;           // samples per span between two points (Bezier: twice as many)
    std::vector<CCurvePoint*> points;  // GC children, sampled in the order held
    std::vector<CurveSample> samples;  // empty: not built
};

class CAnimCurve final : public CSequenceBaseClass {
public:
    CAnimCurve();
    bool GCMark(uint32_t* bitmap, int bits) override;
    // A curve still in the curve table leaves it (slot, count and root) before it is freed.
    void ClearWeakRefs() override;
    void CollectChildChanges() override;
    // Brings channel `channel` up to date and appends each of its samples (x, y) to the track's row
    // as (xOffset + xScale x, yScale y); nothing for a channel the curve does not have.
    void WriteChannelToTrackRow(CSequenceParameterTrack* track, int32_t channel, int32_t row, float xOffset,
                                float xScale, float yScale);

    int32_t index = -1;                        // slot in the curve table (list position for game-data curves)
    OwnedText name;                            // asset lookups by name find the first curve in the table with it
    std::vector<CAnimCurveChannel*> channels;  // GC children, in channel-number order
    bool fromGameData = false;                 // made from the game data: scripts may not destroy it
};

// Samples above this many are refused (a console line, the table left empty): iterations is stored
// unchecked and a large value would otherwise exhaust memory.
constexpr int64_t kMaxCurveSamples = 1 << 20;
