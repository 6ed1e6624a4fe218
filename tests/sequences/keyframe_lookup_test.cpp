// The store's key queries over keys built as the keyframe loaders build them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/core/gc.h"
#include "runner/sequences/keyframes.h"
#include "runner/sequences/sequence.h"

namespace VH_UNITY_ID {

namespace {

struct Key {
    float frame, length;
    bool stretch = false;
};

// A message store with the keys, each with an empty channel map.
CKeyFrameStore<CMessageEventKey>* Store(const std::vector<Key>& keys) {
    auto* store = new CKeyFrameStore<CMessageEventKey>();
    GC_AddRoot(store);
    for (const Key& k : keys) store->AddKeyframe(k.frame, k.length, k.stretch, false, new KeyChannelMap(1));
    return store;
}

struct Stores : ::testing::Test {
    void TearDown() override {
        for (IKeyframeStore* s : made) GC_RemoveRoot(s);
    }
    IKeyframeStore* Make(const std::vector<Key>& keys) { return made.emplace_back(Store(keys)); }
    std::vector<IKeyframeStore*> made;
};

TEST_F(Stores, FindKeyAtAndKeyLengths) {
    IKeyframeStore* two = Make({{0, 5}, {10, 5}});
    EXPECT_EQ(two->FindKeyAt(7, 20), -1);
    EXPECT_EQ(two->FindKeyAt(10, 20), 1);
    EXPECT_EQ(two->FindKeyAt(15, 15), 1);  // resting on the end inside a last key ending there
    EXPECT_EQ(two->FindKeyAt(15, 20), -1);
    EXPECT_EQ(two->FindKeyAt(4.9f, 20), 0);

    IKeyframeStore* stretched = Make({{5, 1, true}, {10, 1}, {30, 1, true}});
    EXPECT_EQ(stretched->FindKeyAt(7, 40), 0);
    EXPECT_EQ(stretched->FindKeyAt(12, 40), -1);  // the key at 10 lasts one frame
    EXPECT_EQ(stretched->FindKeyAt(1000, 40), 2);  // a stretched last key never ends
    EXPECT_EQ(stretched->GetKeyLength(0, 20), 4);
    EXPECT_EQ(Make({{5, 1, true}})->GetKeyLength(0, 20), 14);
    EXPECT_EQ(stretched->GetKeyLength(1, 40), 1);
    EXPECT_EQ(stretched->GetKeyLength(3, 40), 0);

    IKeyframeStore* empty = Make({});
    EXPECT_EQ(empty->FindKeyAt(0, 10), -1);
    int32_t from[2] = {7, 7}, to[2] = {7, 7};
    EXPECT_FALSE(empty->FindKeysCrossed(1, 1, 10, 9.5f, 0.5f, 1, from, to, {.inclusiveEnd = true, .wrapped = true}));
    EXPECT_EQ(std::vector<int32_t>({from[0], from[1], to[0], to[1]}), std::vector<int32_t>({-1, -1, -1, -1}));
}

TEST_F(Stores, KeysCrossedByAHeadInEachMode) {
    IKeyframeStore* keys = Make({{0.2f, 0.1f}, {9.8f, 0.1f}, {10, 0.5f}});
    struct Case {
        int mode;
        float speed, length, previous, head, direction;
        bool inclusiveEnd, wrapped;
        std::vector<int32_t> runs;  // from[0], to[0], from[1], to[1]
    };
    const Case cases[] = {
        // Forward: a key starting in [a, b) is crossed; one starting at b waits for the next step.
        {0, 2, 30, 9.5f, 10.5f, 1, true, false, {1, 2, -1, -1}},
        {0, 1, 30, 9, 10, 1, true, false, {1, 1, -1, -1}},
        {0, 1, 30, 10, 11, 1, true, false, {2, 2, -1, -1}},
        // Backward: from the key nearest the start of travel.
        {0, 2, 30, 10.1f, 9.6f, -1, true, false, {2, 1, -1, -1}},
        // A loop wrapping forwards and backwards: two runs.
        {1, 1, 10.4f, 9.5f, 0.5f, 1, true, true, {1, 2, 0, 0}},
        {1, 1, 10.4f, 0.5f, 9.85f, -1, true, true, {0, 0, 2, 1}},
        // Ping-pong bouncing off the start: back to 0, then forward.
        {2, 1, 10.4f, 1, 0.5f, 1, true, true, {0, 0, 0, 0}},
        {7, 1, 10, 0, 5, 1, true, false, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.previous << " -> " << c.head);
        int32_t from[2], to[2];
        const bool found = keys->FindKeysCrossed(c.mode, c.speed, c.length, c.previous, c.head, c.direction, from, to,
                                                 {.inclusiveEnd = c.inclusiveEnd, .wrapped = c.wrapped});
        EXPECT_EQ(std::vector<int32_t>({from[0], to[0], from[1], to[1]}), c.runs);
        EXPECT_EQ(found, c.runs[0] != -1 || c.runs[2] != -1);
    }
}

TEST(PlaybackMode, FoldsHeadsAndSurvivesHugeAndDegenerateOnes) {
    struct Case {
        int loopmode;
        float length, head, direction;
        float outHead, outDirection;
        bool finished, wrapped;
    };
    const float inf = INFINITY;
    const Case cases[] = {
        {0, 10, 10.5f, 1, 10, 1, true, true},
        {0, 10, 0, 0, 0, 0, false, false},  // at the start without a direction: only clamped
        {0, 10, -1, -1, 0, -1, true, true},
        {1, 10, 10, 1, 0, 1, false, true},
        {1, 10, -0.5f, -1, 9.5f, -1, false, true},
        {2, 10, 20.5f, 1, 0.5f, 1, false, true},
        {2, 10, 10.5f, 1, 9.5f, -1, false, true},
        {2, 0, 0.5f, 1, 0, 1, false, true},    // nothing to bounce in
        {2, 10, 1e30f, 1, 0, 1, false, true},  // any whole number of lengths is even at that size
        {2, 10, inf, 1, 0, 1, false, true},
        {1, 10, -inf, -1, 0, -1, false, true},
        {5, 10, 42, 1, 42, 1, false, false},
    };
    CSequence* sequence = new CSequence();
    GC_AddRoot(sequence);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.loopmode << " head " << c.head << " length " << c.length);
        sequence->loopmode = c.loopmode;
        sequence->length = c.length;
        float head = c.head, direction = c.direction;
        bool finished = true, wrapped = false;
        CSequence::ApplyPlaybackMode(sequence, &head, &direction, &finished, &wrapped);
        EXPECT_FLOAT_EQ(head, c.outHead);
        EXPECT_EQ(direction, c.outDirection);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(wrapped, c.wrapped);
    }
    GC_RemoveRoot(sequence);
}

}  // namespace
}  // namespace VH_UNITY_ID
