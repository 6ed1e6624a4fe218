// Parameter tracks built as game code builds them (the creation built-ins and the track, keyframe and
// key properties), then read the way playback reads them: values of real, colour and audio-effect
// channels, integrals, sprite frames and linked tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/audio/audio_effect_struct.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/sequence_node_matrix.h"
#include "runner/sequences/tracks.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

class TrackEvaluation : public SequenceCurveTest {};

QBObjectBase* New(const char* builtin) { return CallBuiltin(builtin, {}).value->obj; }

// A key of a keyframe type on a channel with one property set.
QBObjectBase* Key(int type, int channel, const char* property, const LocalValue& value) {
    QBObjectBase* key = Made("sequence_keyframedata_new", type);
    Set(key, "channel", Num(channel));
    EXPECT_EQ(Set(key, property, value), "") << property;
    return key;
}

struct Frame {
    double frame;
    double length;
    bool stretch;
    std::vector<QBObjectBase*> keys;
};

// A track of a type whose keyframes (of keyframe type keyType) are written through "keyframes".
template <class T>
T* TrackOf(int type, int keyType, const std::vector<Frame>& frames, int interpolation = 1) {
    QBObjectBase* track = Made("sequence_track_new", type);
    std::vector<LocalValue> keyframes;
    for (const Frame& f : frames) {
        QBObjectBase* k = Made("sequence_keyframe_new", keyType);
        Set(k, "frame", Num(f.frame));
        Set(k, "length", Num(f.length));
        Set(k, "stretch", Num(f.stretch ? 1 : 0));
        std::vector<LocalValue> keys;
        for (QBObjectBase* key : f.keys) keys.push_back(Obj(key));
        EXPECT_EQ(Set(k, "channels", Array(keys)), "");
        keyframes.push_back(Obj(k));
    }
    EXPECT_EQ(Set(track, "keyframes", Array(keyframes)), "");
    if (Sequence_As<CSequenceParameterTrack>(track)) {
        EXPECT_EQ(Set(track, "interpolation", Num(interpolation)), "");
    }
    return static_cast<T*>(track);
}

// A curve of the curve table with one linear channel per list of (x, y) points.
QBObjectBase* Curve(const std::vector<std::vector<std::pair<double, double>>>& channels) {
    QBObjectBase* curve = New("animcurve_create");
    std::vector<LocalValue> made;
    for (const auto& points : channels) {
        QBObjectBase* channel = New("animcurve_channel_new");
        std::vector<LocalValue> ps;
        for (auto [x, y] : points) {
            QBObjectBase* p = New("animcurve_point_new");
            Set(p, "posx", Num(x));
            Set(p, "value", Num(y));
            ps.push_back(Obj(p));
        }
        EXPECT_EQ(Set(channel, "points", Array(ps)), "");
        made.push_back(Obj(channel));
    }
    EXPECT_EQ(Set(curve, "channels", Array(made)), "");
    return curve;
}

float Real(CSequenceParameterTrack* track, int channel, float time, float length = 60) {
    TrackValue v{-1000.0f};
    EXPECT_TRUE(track->Evaluate(channel, time, length, &v)) << "channel " << channel << " at " << time;
    return v.real;
}

uint32_t Colour(CSequenceParameterTrack* track, float time, float length = 60) {
    TrackValue v{};
    EXPECT_TRUE(track->Evaluate(0, time, length, &v)) << "at " << time;
    return v.colour;
}

TEST_F(TrackEvaluation, AConstantKeyHoldsOverItsLengthAndLinearRowsBlendToTheNext) {
    auto* real = TrackOf<CSequenceParameterTrack>(
        3, 3, {{10, 5, false, {Key(3, 0, "value", Num(3))}}, {15, 0, false, {Key(3, 0, "value", Num(7))}}});
    struct {
        float time, value;
    } cases[] = {{0, 3}, {12, 3}, {14.5f, 3}, {15, 7}, {40, 7}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Real(real, 0, c.time), c.value) << c.time;

    // A colour key closes one frame early, so the blend runs from 14 to 15.
    auto* colour = TrackOf<CSequenceParameterTrack>(
        4, 4,
        {{10, 5, false, {Key(4, 0, "color", Array({Num(1), Num(0), Num(0), Num(0)}))}},
         {15, 0, false, {Key(4, 0, "color", Array({Num(1), Num(1), Num(1), Num(1)}))}}});
    EXPECT_EQ(Colour(colour, 12), 0xFF000000u);
    EXPECT_EQ(Colour(colour, 14), 0xFF000000u);
    EXPECT_EQ(Colour(colour, 14.5f), 0xFF7F7F7Fu);
    EXPECT_EQ(Colour(colour, 15), 0xFFFFFFFFu);

    // Without interpolation the row steps.
    Set(real, "interpolation", Num(0));
    EXPECT_FLOAT_EQ(Real(real, 0, 14.9f), 3);
}

TEST_F(TrackEvaluation, CurveKeysSpanTheirKeyframeAndDriveChannelsWithoutKeys) {
    QBObjectBase* ramp = Curve({{{0, 0}, {1, 10}}});
    // The last keyframe stretches to length + 1: 0..10 over a sequence of length 9.
    auto* real = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 2, true, {Key(3, 0, "curve", Obj(ramp))}}});
    EXPECT_FLOAT_EQ(Real(real, 0, 5, 9), 5);
    EXPECT_FLOAT_EQ(Real(real, 0, 10, 9), 10);
    // A one-channel curve drives every channel of a real track.
    EXPECT_FLOAT_EQ(Real(real, 3, 2.5f, 9), 2.5f);

    // A stretched keyframe with a successor spans up to it.
    auto* two = TrackOf<CSequenceParameterTrack>(
        3, 3, {{0, 1, true, {Key(3, 0, "curve", Obj(ramp))}}, {4, 0, false, {Key(3, 0, "value", Num(-1))}}});
    EXPECT_FLOAT_EQ(Real(two, 0, 2), 5);

    // A constant key on channel 0 drives only channel 0 of a real track...
    auto* constant = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 0, false, {Key(3, 0, "value", Num(4))}}});
    TrackValue v{-1000.0f};
    EXPECT_FALSE(constant->Evaluate(1, 0, 60, &v));
    EXPECT_FLOAT_EQ(Real(constant, 0, 0), 4);
    // ... but all four channels of a colour track.
    auto* colour = TrackOf<CSequenceParameterTrack>(
        4, 4, {{0, 0, false, {Key(4, 0, "color", Array({Num(0.502), Num(0), Num(1), Num(0.251)}))}}});
    EXPECT_EQ(Colour(colour, 3), 0x8040FF00u);
}

TEST_F(TrackEvaluation, ColourChannelsPackCutTowardZeroAndOutOfRangeAsFull) {
    // Curve values are bytes for colour tracks: 306 is 1.2, -2.55 is -0.01, -0.255 is -0.001.
    QBObjectBase* curve = Curve({{{0, 306}, {1, 306}}, {{0, -2.55}, {1, -2.55}}, {{0, -0.255}, {1, -0.255}},
                                 {{0, 127.5}, {1, 127.5}}});
    auto* colour = TrackOf<CSequenceParameterTrack>(4, 4, {{0, 10, false, {Key(4, 0, "curve", Obj(curve))}}});
    // alpha 1.2 -> 255, red -0.01 -> 255, green -0.001 -> 0, blue 0.5 -> 127
    EXPECT_EQ(Colour(colour, 5), 0xFF7F00FFu);
}

TEST_F(TrackEvaluation, ADisabledOrEmptyTrackAnswersFalseAndLeavesItsOutput) {
    auto* real = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 0, false, {Key(3, 0, "value", Num(4))}}});
    Set(real, "enabled", Num(0));
    TrackValue v{12.5f};
    EXPECT_FALSE(real->Evaluate(0, 0, 60, &v));
    EXPECT_EQ(v.real, 12.5f);
    auto* empty = TrackOf<CSequenceParameterTrack>(4, 4, {});
    v.colour = 7;
    EXPECT_FALSE(empty->Evaluate(0, 0, 60, &v));
    EXPECT_EQ(v.colour, 7u);
    EXPECT_FALSE(real->Evaluate(0, 0, 60, nullptr));
}

TEST_F(TrackEvaluation, AudioEffectRowsStartFromTheParameterDefault) {
    // Row 1 of the bus table is "gain" (default 1); row 0 "bypass" (default 0, never blended).
    auto* bus = TrackOf<CSequenceAudioEffectTrack>(
        19, 3, {{5, 0, false, {Key(3, 1, "value", Num(0.5)), Key(3, 0, "value", Num(1))}}}, 0);
    ASSERT_EQ(Set(bus, "name", restest::Value("audioEffect_bus")), "");
    EXPECT_FLOAT_EQ(Real(bus, 1, 2), 1);
    EXPECT_FLOAT_EQ(Real(bus, 1, 6), 0.5f);
    Set(bus, "interpolation", Num(1));
    EXPECT_FLOAT_EQ(Real(bus, 1, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(Real(bus, 0, 2.5f), 0);
    float out = -1;
    EXPECT_FALSE(bus->EvaluateChannel(2, 2, 60, &out));  // the bus has two parameters

    // A first key at frame 0 leaves the default no span before it: the key's value holds.
    auto* early = TrackOf<CSequenceAudioEffectTrack>(19, 3, {{0, 0, false, {Key(3, 1, "value", Num(0.25))}}});
    Set(early, "name", restest::Value("audioEffect_bus"));
    EXPECT_FLOAT_EQ(Real(early, 1, -3), 0.25f);

    // Another effect's rows come from the track's effect struct; integer parameters round down.
    auto* crusher = TrackOf<CSequenceAudioEffectTrack>(19, 3, {{10, 0, false, {Key(3, 2, "value", Num(30))}}});
    Set(crusher, "name", restest::Value("audioEffect_bitcrusher"));
    EXPECT_FALSE(crusher->EvaluateChannel(2, 5, 60, &out));  // no effect struct yet
    crusher->effect = AudioEffect_CreateStruct(kEffectBitcrusher, nullptr);  // "factor": 1..100, default 20
    ASSERT_NE(crusher->effect, nullptr);
    EXPECT_FLOAT_EQ(Real(crusher, 2, 5), 25);
    EXPECT_FLOAT_EQ(Real(crusher, 2, 2.5f), 22);
}

TEST_F(TrackEvaluation, IntegralsFollowTheRowAsLastBuilt) {
    auto* single = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 0, false, {Key(3, 0, "value", Num(2))}}});
    float out = -1;
    EXPECT_FALSE(single->IntegrateChannel(0, 0, 10, &out));  // not built yet
    Real(single, 0, 0);
    ASSERT_TRUE(single->IntegrateChannel(0, 2, 2, &out));
    EXPECT_EQ(out, 0);
    ASSERT_TRUE(single->IntegrateChannel(0, 0, 10, &out));
    EXPECT_FLOAT_EQ(out, 20);

    auto* ramp = TrackOf<CSequenceParameterTrack>(
        3, 3, {{0, 0, false, {Key(3, 0, "value", Num(0))}}, {10, 0, false, {Key(3, 0, "value", Num(10))}}});
    Real(ramp, 0, 0);
    struct {
        int interpolation;
        float from, to, area;
    } cases[] = {{1, 0, 10, 50}, {1, -5, 15, 100}, {1, 5, 10, 37.5f}, {0, 0, 10, 0}, {0, -5, 15, 50}};
    for (const auto& c : cases) {
        ramp->interpolation = c.interpolation;
        ASSERT_TRUE(ramp->IntegrateChannel(0, c.from, c.to, &out));
        EXPECT_FLOAT_EQ(out, c.area) << c.interpolation << " " << c.from << ".." << c.to;
    }
    auto* negative = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 5, false, {Key(3, 0, "value", Num(-3))}}});
    Real(negative, 0, 0);
    ASSERT_TRUE(negative->IntegrateChannel(0, 0, 4, &out));
    EXPECT_EQ(out, 0);  // floored
}

TEST_F(TrackEvaluation, SpriteFramesMoveTowardTheNextKeyedKeyframe) {
    auto* track = TrackOf<CSequenceBaseTrack>(13, 13,
                                              {{0, 4, false, {Key(13, 0, "imageIndex", Num(2))}},
                                               {10, 2, false, {Key(13, 0, "imageIndex", Num(6))}},
                                               {20, 5, true, {}},
                                               {30, 1, false, {Key(13, 0, "imageIndex", Num(9))}}});
    struct {
        float time, frame;
    } cases[] = {{2, 2.8f}, {5, -1}, {11, 6 + 0.5f}, {25, 9}, {30.5f, 9.5f}, {31, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(track->GetFrameAtTime(c.time), c.frame) << c.time;
    EXPECT_EQ(track->GetKeyframeCount(), 4);
    EXPECT_EQ(static_cast<CSequenceBaseTrack*>(Made("sequence_track_new", 3))->GetFrameAtTime(0), -1);
}

TEST_F(TrackEvaluation, KeyWritesReachACachedRowOnlyAtItsNextRebuild) {
    QBObjectBase* key = Key(3, 0, "value", Num(3));
    auto* real = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 0, false, {key}}});
    EXPECT_FLOAT_EQ(Real(real, 0, 0), 3);
    Set(key, "value", Num(9));
    EXPECT_FLOAT_EQ(Real(real, 0, 0), 3);
    // A channel the track has no row for yet rebuilds every row.
    float out = 0;
    EXPECT_FALSE(real->EvaluateChannel(4, 0, 60, &out));
    EXPECT_FLOAT_EQ(Real(real, 0, 0), 9);
}

TEST_F(TrackEvaluation, AnEditedCurvePointRebuildsTheRowsOfTracksThatNameTheCurve) {
    QBObjectBase* curve = Curve({{{0, 0}, {1, 10}}});
    auto* real = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 10, false, {Key(3, 0, "curve", Obj(curve))}}});
    EXPECT_FLOAT_EQ(Real(real, 0, 5), 5);

    IKeyframeStore* store = real->GetKeyframeStore();
    CKeyframeBase* keyframe = store->keyframes[0];
    int32_t seen = real->changeId;
    EXPECT_FALSE(store->HasChangedSince(seen));
    QBObjectBase* point = Get(Get(curve, "channels", 0).Object(), "points", 1).Object();
    ASSERT_EQ(Set(point, "value", Num(20)), "");
    EXPECT_TRUE(keyframe->HasChangedSince(seen));
    EXPECT_TRUE(store->HasChangedSince(seen));
    EXPECT_FLOAT_EQ(Real(real, 0, 5), 10);
}

TEST_F(TrackEvaluation, ACurveDestroyedBeforeTheFirstBuildAddsNoPoints) {
    QBObjectBase* curve = Curve({{{0, 0}, {1, 10}}});
    QBObjectBase* key = Key(3, 0, "curve", Obj(curve));
    auto* real = TrackOf<CSequenceParameterTrack>(
        3, 3, {{0, 10, false, {key}}, {20, 0, false, {Key(3, 0, "value", Num(6))}}});
    ASSERT_EQ(CallBuiltin("animcurve_destroy", {Obj(curve)}).error, "");
    vhtest::ConsoleCapture console;
    EXPECT_FLOAT_EQ(Real(real, 0, 5), 6);  // only the constant key's point
    EXPECT_EQ(console.Text(), "Could not find anim curve.\n");
    EXPECT_EQ(real->rows[0].points.size(), 1u);
}

TEST_F(TrackEvaluation, LinkedTracksReadTheChainsEndAndALoopIsTreatedAsUnlinked) {
    auto* source = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 0, false, {Key(3, 0, "value", Num(8))}}});
    auto* linked = TrackOf<CSequenceParameterTrack>(3, 3, {});
    auto* middle = TrackOf<CSequenceParameterTrack>(3, 3, {});
    linked->LinkTo(middle->trackId);
    middle->LinkTo(source->trackId);
    TrackValue v{};
    ASSERT_TRUE(linked->EvaluateLinked(0, 0, 60, &v));
    EXPECT_EQ(v.real, 8);
    EXPECT_EQ(linked->GetKeyframeCount(), 1);
    EXPECT_FALSE(linked->Evaluate(0, 0, 60, &v));  // its own store is empty

    // A links B, B links A (as a data file may say): each reads its own keyframes.
    auto* a = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 0, false, {Key(3, 0, "value", Num(1))}}});
    auto* b = TrackOf<CSequenceParameterTrack>(3, 3, {{0, 0, false, {Key(3, 0, "value", Num(2))}}});
    a->LinkTo(b->trackId);
    b->LinkTo(a->trackId);
    vhtest::ConsoleCapture console;
    ASSERT_TRUE(a->EvaluateLinked(0, 0, 60, &v));
    EXPECT_EQ(v.real, 1);
    EXPECT_EQ(a->GetLinkedKeyframeStore(), a->GetKeyframeStore());
    EXPECT_EQ(Get(b, "keyframes").Length(), 1);
    EXPECT_EQ(Get(b, "keyframes", 0).Object(), b->GetKeyframeStore()->keyframes[0]);
    EXPECT_EQ(console.Taken().size(), 2u);  // one line per track, however often it is walked
    EXPECT_TRUE(console.Contains("link chain loops"));
}

TEST_F(TrackEvaluation, NodeMatricesApplyOriginScaleRotationThenPosition) {
    Matrix m = Matrix_Identity();
    SequenceNode_BuildMatrix(&m, 100, 50, 2, 3, 90, 10, 0);
    // The point (10, 1) is 1 below the origin: scaled (0, 3), turned a quarter, moved by (100, 50).
    float x = 10 * m.m[0] + 1 * m.m[4] + m.m[12];
    float y = 10 * m.m[1] + 1 * m.m[5] + m.m[13];
    Matrix turn;
    Matrix_BuildRotationZ(&turn, 90);
    float tx = 3 * turn.m[4], ty = 3 * turn.m[5];  // (0, 3) turned
    EXPECT_NEAR(x, 100 + tx, 1e-4);
    EXPECT_NEAR(y, 50 + ty, 1e-4);
}

}  // namespace
}  // namespace VH_UNITY_ID
