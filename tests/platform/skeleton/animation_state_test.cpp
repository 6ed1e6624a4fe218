// Tracks, mixing and the listener, driven as the frame loop does: update by seconds, then apply.
#include "tests/platform/skeleton/skeleton_fixture.h"

namespace VH_UNITY_ID {

namespace {

const char* const kMoves = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}, {"name": "leg", "parent": "root", "x": 3}],
  "events": {"step": {"int": 1, "float": 0.25, "string": "thud"}, "other": {}},
  "animations": {
    "a": {"bones": {"arm": {"rotate": [{"value": 30}, {"time": 1, "value": 30}]},
                    "leg": {"translate": [{"x": 10}, {"time": 1, "x": 10}]}}},
    "b": {"bones": {"arm": {"rotate": [{"value": 90}, {"time": 1, "value": 90}]}}},
    "walk": {"events": [{"time": 0.5, "name": "step", "int": 3, "float": 1.5}, {"time": 1, "name": "other"}]}
  }
})";

class AnimationState : public ::testing::Test {
protected:
    void SetUp() override { HeardLog().clear(); }
};

TEST_F(AnimationState, AMixSetForThePairBlendsHalfwayAtHalfItsDuration) {
    LoadedSkeleton s(kMoves);
    ASSERT_NE(s.data, nullptr) << s.error;
    EXPECT_EQ(s.stateData->defaultMix, 0);
    ASSERT_EQ(spAnimationStateData_setMixByName(s.stateData, "a", "b", 0.5f), 1);
    EXPECT_EQ(spAnimationStateData_setMixByName(s.stateData, "a", "nope", 0.5f), 0);
    s.Play("a", true);
    s.Step(0.3f);
    EXPECT_NEAR(s.Bone("arm")->rotation, 30, 1e-4);

    spTrackEntry* b = s.Play("b", true);
    EXPECT_FLOAT_EQ(b->mixDuration, 0.5f);
    ASSERT_NE(b->mixingFrom, nullptr);
    EXPECT_EQ(b->mixingFrom->animation->name, "a");
    s.Step(0.25f);
    EXPECT_NEAR(s.Bone("arm")->rotation, 60, 1e-3);
    // What only the old animation keyed goes back toward setup at the same rate.
    EXPECT_NEAR(s.Bone("leg")->x, 3 + 5, 1e-3);
    s.Step(0.25f);
    EXPECT_NEAR(s.Bone("arm")->rotation, 90, 1e-3);
    EXPECT_NEAR(s.Bone("leg")->x, 3, 1e-3);
    s.Step(0);
    EXPECT_EQ(b->mixingFrom, nullptr);  // the next update after the finished mix lets the old entry go

    // No mix set for the pair: the new entry does not mix in.
    spTrackEntry* a = s.Play("a", true);
    EXPECT_EQ(a->mixDuration, 0);
    s.Step(0);
    EXPECT_NEAR(s.Bone("arm")->rotation, 30, 1e-4);
}

TEST_F(AnimationState, AnEventIsReportedOnceByTheApplyAfterAnUpdateCrossesIt) {
    LoadedSkeleton s(kMoves);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.state->listener = RecordingListener;
    s.Play("walk", true);
    s.Step(0.4f);
    EXPECT_TRUE(HeardOfType(SP_ANIMATION_EVENT).empty());
    spAnimationState_update(s.state, 0.2f);
    EXPECT_TRUE(HeardOfType(SP_ANIMATION_EVENT).empty());  // updates report nothing
    spAnimationState_apply(s.state, s.skeleton);
    auto events = HeardOfType(SP_ANIMATION_EVENT);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "step");
    EXPECT_EQ(events[0].animation, "walk");
    EXPECT_EQ(events[0].intValue, 3);
    EXPECT_FLOAT_EQ(events[0].floatValue, 1.5f);
    EXPECT_EQ(events[0].stringValue, "thud");
    spAnimationState_apply(s.state, s.skeleton);  // applying again without time passing: nothing new
    EXPECT_EQ(HeardOfType(SP_ANIMATION_EVENT).size(), 1u);

    HeardLog().clear();
    s.Step(0.5f);  // 1.1: the end key and a completed loop
    s.Step(0.5f);  // 1.6: the step key of the second loop
    events = HeardOfType(SP_ANIMATION_EVENT);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "other");
    EXPECT_EQ(events[1].name, "step");
    EXPECT_EQ(HeardOfType(SP_ANIMATION_COMPLETE).size(), 1u);
}

TEST_F(AnimationState, TracksEndClearAndQueueEmptyAnimations) {
    LoadedSkeleton s(kMoves);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.state->listener = RecordingListener;
    spTrackEntry* a = s.Play("a", false);
    EXPECT_EQ(a->loop, 0);
    s.Step(1.5f);
    EXPECT_GE(a->trackTime, a->animation->duration);
    EXPECT_TRUE(spTrackEntry_isComplete(a));
    EXPECT_NEAR(s.Bone("leg")->x, 13, 1e-4);

    // A queued empty animation with no mix takes over at the end and leaves the setup pose.
    spTrackEntry* empty = spAnimationState_addEmptyAnimation(s.state, 0, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(spAnimationState_getCurrent(s.state, 0), a);
    s.Step(0.1f);
    EXPECT_EQ(spAnimationState_getCurrent(s.state, 0), empty);
    EXPECT_NEAR(s.Bone("leg")->x, 3, 1e-4);
    EXPECT_NEAR(s.Bone("arm")->rotation, 0, 1e-4);

    s.Play("b", true, 2);
    EXPECT_EQ(s.state->tracks.size(), 3u);
    spAnimationState_clearTrack(s.state, 2);
    EXPECT_EQ(spAnimationState_getCurrent(s.state, 2), nullptr);
    EXPECT_EQ(spAnimationState_getCurrent(s.state, 7), nullptr);
    spAnimationState_clearTrack(s.state, -1);
    EXPECT_EQ(spAnimationState_setAnimation(s.state, -1, s.data->animations[0], 1), nullptr);
    // Every entry made so far that is gone was ended once and freed once.
    EXPECT_EQ(HeardOfType(SP_ANIMATION_END).size(), HeardOfType(SP_ANIMATION_DISPOSE).size());
    EXPECT_EQ(HeardOfType(SP_ANIMATION_START).size(), 3u);
}

TEST_F(AnimationState, AnEntryReplacedBeforeItWasAppliedLeavesNoChainBehind) {
    LoadedSkeleton s(kMoves);
    ASSERT_NE(s.data, nullptr) << s.error;
    s.state->listener = RecordingListener;
    s.Play("a", true);
    s.Step(0.1f);
    spAnimationStateData_setMixByName(s.stateData, "a", "b", 0.5f);
    spAnimationStateData_setMixByName(s.stateData, "b", "a", 0.5f);
    for (int i = 0; i < 100000; ++i) s.Play(i % 2 ? "a" : "b", true);
    int depth = 0;
    for (const spTrackEntry* e = spAnimationState_getCurrent(s.state, 0); e; e = e->mixingFrom) ++depth;
    EXPECT_EQ(depth, 2);  // the last one set, mixing from the one that was shown
    s.Step(0.25f);
    EXPECT_NEAR(s.Bone("arm")->rotation, 30, 1e-3);  // "a" was shown and the last one set is "a"
    EXPECT_EQ(HeardOfType(SP_ANIMATION_END).size(), HeardOfType(SP_ANIMATION_DISPOSE).size());
}

// A listener that starts another animation when one completes, as game code does from its events.
spAnimation* g_then = nullptr;
void ChainOnComplete(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event) {
    RecordingListener(state, type, entry, event);
    if (type == SP_ANIMATION_COMPLETE && entry->animation != g_then)
        spAnimationState_setAnimation(state, entry->trackIndex, g_then, 1);
}

TEST_F(AnimationState, AListenerMaySetAnimationsWhileBeingCalled) {
    LoadedSkeleton s(kMoves);
    ASSERT_NE(s.data, nullptr) << s.error;
    g_then = spSkeletonData_findAnimation(s.data, "b");
    s.state->listener = ChainOnComplete;
    s.Play("a", false);
    s.Step(1.0f);
    ASSERT_NE(spAnimationState_getCurrent(s.state, 0), nullptr);
    EXPECT_EQ(spAnimationState_getCurrent(s.state, 0)->animation, g_then);
    s.Step(0.1f);
    EXPECT_NEAR(s.Bone("arm")->rotation, 90, 1e-4);
    EXPECT_EQ(HeardOfType(SP_ANIMATION_INTERRUPT).size(), 1u);
}

}  // namespace
}  // namespace VH_UNITY_ID
