// A live skeleton turning frames into the runtime's seconds, with tracks, mixes and the queries the
// skeleton built-ins answer from.
#include <gtest/gtest.h>

#include <string>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_bounds.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"
#include "runner/core/gc_globals.h"
#include "runner/assets/assets_state.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/sprite.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/instance_variable_rows.h"
#include "runner/shell/game_clock.h"
#include "tests/assets/resource_calls.h"
#include "tests/shell/room_game_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

const char* const kText = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10}],
  "slots": [{"name": "hit", "bone": "arm", "attachment": "box"}],
  "events": {"step": {"string": "thud"}, "jump": {}},
  "skins": [{"name": "default", "attachments": {"hit": {
    "box": {"type": "boundingbox", "vertexCount": 4, "vertices": [-1, -1, 1, -1, 1, 1, -1, 1]}}}}],
  "animations": {
    "spin": {"bones": {"arm": {"rotate": [{}, {"time": 1, "value": 360}]}}},
    "walk": {"bones": {"root": {"rotate": [{"time": 0.5}]}},
             "events": [{"time": 0.1, "name": "step", "int": 4, "float": 0.5}, {"time": 0.4, "name": "step"}]},
    "still": {}
  }
})";

class SkeletonAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        spBone_setYDown(1);  // as the engine poses every skeleton
        GameClock::SetFPS(30);
        json = spSkeletonJson_create(nullptr);
        data = spSkeletonJson_readSkeletonData(json, kText);
        ASSERT_NE(data, nullptr) << json->error;
        sprite.playbackSpeed = 30;
        sprite.playbackSpeedType = 0;
        animation = new CSkeletonAnimation(data);
    }
    void TearDown() override {
        delete animation;
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(json);
        GameClock::SetFPS(0);
    }
    bool Pose(float frame, float angle = 0) { return animation->Update(frame, 0, 0, 1, 1, angle, nullptr, &sprite); }
    float TrackTime() const { return spAnimationState_getCurrent(animation->state, 0)->trackTime; }

    spSkeletonJson* json = nullptr;
    spSkeletonData* data = nullptr;
    CSprite sprite;
    CSkeletonAnimation* animation = nullptr;
};

TEST_F(SkeletonAnimation, StartsOnTheFirstAnimationInTheDefaultSkin) {
    EXPECT_STREQ(animation->GetAnimationName(0), "spin");
    EXPECT_TRUE(animation->IsLooping(0));
    EXPECT_TRUE(animation->dirty);
    EXPECT_EQ(animation->skeleton->skin, data->defaultSkin);
    EXPECT_FLOAT_EQ(animation->GetTrackFrameCount(&sprite, 0), 30);
    sprite.playbackSpeedType = 1;  // counted per game frame: the game speed
    GameClock::SetFPS(60);
    EXPECT_FLOAT_EQ(animation->GetTrackFrameCount(&sprite, 0), 60);
}

TEST_F(SkeletonAnimation, AWrappedFrameAdvancesByOneFrameAndStoresTheWrappedFrame) {
    ASSERT_TRUE(Pose(29.5f));
    EXPECT_NEAR(TrackTime(), 29.5f / 30, 1e-5);
    // The instance wrapped image_index to 0.5 and added 30 to its wrap offset.
    ASSERT_TRUE(Pose(30.5f));
    EXPECT_NEAR(TrackTime(), 30.5f / 30, 1e-5);
    EXPECT_FLOAT_EQ(animation->frame, 0.5f);
    EXPECT_NEAR(animation->skeleton->bones[1]->rotation, 6, 1e-3);  // 0.5 frames into the second loop
}

TEST_F(SkeletonAnimation, AStepThatWrapsFollowsThePreviousDirection) {
    Pose(28);
    Pose(29);
    EXPECT_EQ(animation->direction, 1);
    Pose(1);  // forwards over the end: two frames
    EXPECT_NEAR(TrackTime(), 31.0f / 30, 1e-5);

    CSkeletonAnimation fresh(data);
    fresh.Update(29, 0, 0, 1, 1, 0, nullptr, &sprite);
    EXPECT_EQ(fresh.direction, 0);  // a jump of more than half the animation has no direction
    fresh.Update(1, 0, 0, 1, 1, 0, nullptr, &sprite);  // so 28 frames backwards
    EXPECT_NEAR(spAnimationState_getCurrent(fresh.state, 0)->trackTime, 1.0f / 30, 1e-5);
}

TEST_F(SkeletonAnimation, ABackwardStepBelowTimeZeroStopsAtZeroUnlessLooping) {
    for (const bool loop : {false, true}) {
        animation->SetAnimation("walk", loop, nullptr);
        Pose(10);  // a jump of more than half the 15 frames: no direction
        animation->SetTrackFrame(0, 1);
        Pose(7);  // three frames back from frame 1
        EXPECT_NEAR(TrackTime(), loop ? 13.0f / 30 : 0, 1e-5) << loop;
    }
}

TEST_F(SkeletonAnimation, NothingChangedMeansNoUpdate) {
    EXPECT_TRUE(Pose(3));
    const float time = TrackTime();
    EXPECT_FALSE(Pose(3));
    EXPECT_EQ(TrackTime(), time);
    EXPECT_TRUE(animation->Update(3, 1, 0, 1, 1, 0, nullptr, &sprite));  // a new position
}

TEST_F(SkeletonAnimation, SettingAnimationsFollowsTheMixesInRule) {
    Pose(7);
    EXPECT_FALSE(animation->SetAnimation("nope", true, nullptr));
    EXPECT_STREQ(animation->GetAnimationName(0), "spin");
    EXPECT_EQ(animation->frame, 7);

    animation->SetMix("spin", "walk", 0.25f);
    EXPECT_TRUE(animation->SetAnimation("walk", true, nullptr));  // mixes in: the frame stays
    EXPECT_EQ(animation->frame, 7);
    EXPECT_FALSE(animation->dirty);
    EXPECT_FALSE(animation->SetAnimation("still", false, nullptr));  // no mix: starts over
    EXPECT_EQ(animation->frame, 0);
    EXPECT_TRUE(animation->dirty);
    EXPECT_EQ(animation->currentAnimation, spSkeletonData_findAnimation(data, "still"));

    // Other tracks never touch the frame; only track 0 falls back to the first animation.
    EXPECT_FALSE(animation->SetAnimationOnTrack("walk", 2, true, nullptr));
    EXPECT_STREQ(animation->GetAnimationName(2), "walk");
    EXPECT_FALSE(animation->SetAnimationOnTrack(nullptr, 1, true, nullptr));
    EXPECT_STREQ(animation->GetAnimationName(1), "");
    animation->ClearTrack(2, false, 0);
    EXPECT_STREQ(animation->GetAnimationName(2), "");
    animation->ClearTrack(9, true, 0);
    EXPECT_EQ(animation->state->tracks.size(), 3u);
}

TEST_F(SkeletonAnimation, TrackFramesDurationsAndEventFramesAtTheGameRate) {
    animation->SetAnimation("walk", false, nullptr);
    animation->SetTrackFrame(0, 20);  // wrapped into the 15 frames
    EXPECT_NEAR(animation->GetTrackFrame(0), 5, 1e-4);
    EXPECT_FALSE(animation->IsFinished(0));
    animation->SetTrackFrame(0, 14.99f);
    Pose(0);
    Pose(1);
    EXPECT_TRUE(animation->IsFinished(0));
    EXPECT_FALSE(animation->IsLooping(0));
    EXPECT_FLOAT_EQ(animation->GetAnimationDuration("walk"), 0.5f);
    EXPECT_EQ(animation->GetAnimationFrames("walk"), 15);
    const std::vector<float> frames = animation->GetEventFrames("walk", "step");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NEAR(frames[0], 3, 1e-4);
    EXPECT_NEAR(frames[1], 12, 1e-4);

    vhtest::ConsoleCapture console;
    EXPECT_EQ(animation->GetAnimationDuration("nope"), 0);
    EXPECT_TRUE(console.Contains("WARNING: Could not find animation \"nope\"\n")) << console.Text();
    EXPECT_TRUE(animation->GetEventFrames("walk", "jump").empty());
    EXPECT_TRUE(console.Contains("WARNING: Could not find event with name \"jump\" in animation \"walk\"\n"));
    EXPECT_TRUE(animation->GetEventFrames("spin", "step").empty());
    EXPECT_TRUE(console.Contains("WARNING: Could not find any events in animation \"spin\"\n"));
    EXPECT_TRUE(animation->GetEventFrames("still", "step").empty());
    EXPECT_TRUE(console.Contains("WARNING: Animation \"still\" has no timelines\n"));
}

TEST_F(SkeletonAnimation, BoundsTurnWithTheAngleAboutTheSkeletonPosition) {
    animation->SetAnimation("still", true, nullptr);
    ASSERT_TRUE(animation->Update(0, 100, 50, 1, 1, 90, nullptr, &sprite));
    ASSERT_EQ(animation->bounds->count, 1);
    // The box around the arm at (110, 50) turned by -90 degrees about (100, 50): around (100, 40).
    EXPECT_NEAR(animation->bounds->minX, 99, 1e-3);
    EXPECT_NEAR(animation->bounds->maxX, 101, 1e-3);
    EXPECT_NEAR(animation->bounds->minY, 39, 1e-3);
    EXPECT_NEAR(animation->bounds->maxY, 41, 1e-3);
}

// An instance of an object with Other events 58 and 59 in a running room, and a skeleton for it.
class SkeletonInstanceEvents : public ::testing::Test {
protected:
    static constexpr int32_t kHeroId = 100001;
    void SetUp() override {
        GC_InitGlobals();  // the game end collects: an earlier test may have left the globals freed
        Run_SetRunning(true);
        GameClock::SetFPS(30);
        game = std::make_unique<roomgame::Game>();
        game->AddObject("obj_hero", -1, {{7, 58}, {7, 59}});
        game->LoadObjects();
        game->AddRoom("room0", {game->Placed(0, kHeroId)});
        Run_StartGame();
        spBone_setYDown(1);  // as the engine poses every skeleton
        hero = Instance_FindById(kHeroId);
        ASSERT_NE(hero, nullptr);
        json = spSkeletonJson_create(nullptr);
        data = spSkeletonJson_readSkeletonData(json, kText);
        ASSERT_NE(data, nullptr) << json->error;
        animation = new CSkeletonAnimation(data);
    }
    void TearDown() override {
        delete animation;
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(json);
        Run_EndGame();
        game.reset();
        Run_SetRunning(false);
        GameClock::SetFPS(0);
    }
    static double EventData(CInstance* self) {
        LocalValue out;
        InstanceVariableRow_Find("event_data")->getter(self, 0, out.get());
        return out.get()->real;
    }
    std::unique_ptr<roomgame::Game> game;
    CInstance* hero = nullptr;
    spSkeletonJson* json = nullptr;
    spSkeletonData* data = nullptr;
    CSkeletonAnimation* animation = nullptr;
};

TEST_F(SkeletonInstanceEvents, AKeyCrossedWhileTheInstanceSyncsPerformsItsEventWithEventData) {
    struct Seen {
        int32_t map;
        std::string name, text;
        double track, integer, real;
    };
    std::vector<Seen> seen;
    roomgame::Actions()["obj_hero:7,59"] = [&](CInstance* self) {
        const int32_t map = int32_t(EventData(self));
        seen.push_back({map, restest::MapText(map, "name"), restest::MapText(map, "string"),
                        restest::MapNumber(map, "track"), restest::MapNumber(map, "integer"),
                        restest::MapNumber(map, "float")});
    };
    animation->SetAnimation("walk", true, nullptr);
    hero->imageIndex = 5;  // past the key at 0.1 s: frame 3
    EXPECT_TRUE(animation->SyncToInstance(hero));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "step");
    EXPECT_EQ(seen[0].text, "thud");  // the key has no text of its own
    EXPECT_EQ(seen[0].track, 0);
    EXPECT_EQ(seen[0].integer, 4);
    EXPECT_EQ(seen[0].real, 0.5);
    // After the event the map is gone and event_data is -1 again.
    EXPECT_EQ(DsMap_Lookup(seen[0].map), nullptr);
    EXPECT_EQ(EventData(hero), -1);
    EXPECT_EQ(Assets_State().drawInstance, nullptr);

    // Crossing the key at 0.4 s (frame 12) with no instance drawing: dropped.
    EXPECT_TRUE(animation->Update(13, 0, 0, 1, 1, 0, nullptr, nullptr));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SkeletonInstanceEvents, TheAnimationUpdateEventRunsBeforeTheWorldTransform) {
    roomgame::Actions()["obj_hero:7,58"] = [&](CInstance*) { animation->skeleton->bones[1]->rotation = 90; };
    animation->SetAnimation("spin", true, nullptr);
    roomgame::Trace().clear();
    EXPECT_TRUE(animation->Update(1, 0, 0, 1, 1, 0, hero, nullptr));
    EXPECT_EQ(roomgame::Trace(), (std::vector<std::string>{"obj_hero:7,58"}));
    EXPECT_NEAR(spBone_getWorldRotationX(animation->skeleton->bones[1]), -90, 1e-3);  // y down: mirrored
    // Nothing changed, but with an instance the event still runs.
    EXPECT_FALSE(animation->Update(1, 0, 0, 1, 1, 0, hero, nullptr));
    EXPECT_EQ(roomgame::Trace().size(), 2u);
}

}  // namespace
}  // namespace VH_UNITY_ID
