// A sequence in the sequence table keeps everything under it alive through collections: its event
// stores, its tracks and their children, keyframes and keys.
#include <gtest/gtest.h>

#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/sequences/sequence.h"
#include "tests/sequences/sequence_fixture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Builds a whole tree by hand, from the sequence through a group track, a child track and a
// keyframe down to a key, with a message keyframe in a store beside it. Two collections must leave
// it intact; after sequence_destroy, two more must take the child out of the track table.
class SequenceCollect : public SequenceTest {};

TEST_F(SequenceCollect, ASequenceInTheTableKeepsItsTreeAndLetsGoWhenDestroyed) {
    GC_InitGlobals();
    // Keeps the freeing off the GC thread, so the lookups after a collection have no second thread
    // to wait for.
    GC_SetThreadedFreeing(false);
    QBObjectBase* s = NewSequence();
    QBObjectBase* group = Made("sequence_track_new", 11);
    QBObjectBase* child = Made("sequence_track_new", 3);
    QBObjectBase* keyframe = Made("sequence_keyframe_new", 3);
    QBObjectBase* key = Made("sequence_keyframedata_new", 3);
    QBObjectBase* message = Made("sequence_keyframe_new", 15);
    ASSERT_EQ(Set(keyframe, "channels", Array({Obj(key)})), "");
    ASSERT_EQ(Set(child, "keyframes", Array({Obj(keyframe)})), "");
    ASSERT_EQ(Set(group, "tracks", Array({Obj(child)})), "");
    ASSERT_EQ(Set(s, "tracks", Array({Obj(group)})), "");
    ASSERT_EQ(Set(s, "messageEventKeyframes", Array({Obj(message)})), "");
    // Copied now because the child may be gone by the last check, when reading child->trackId
    // would touch freed memory.
    int32_t childId = static_cast<CSequenceBaseTrack*>(child)->trackId;
    Set(key, "value", Num(2.5));

    GC_CollectAll();
    GC_CollectAll();
    Read tracks = Get(s, "tracks");
    // Comparing pointers shows that the same objects came back; the reads below go down from the
    // object just found.
    ASSERT_EQ(tracks.Objects(), (std::vector<QBObjectBase*>{group}));
    QBObjectBase* readChild = Get(group, "tracks", 0).Object();
    ASSERT_EQ(readChild, child);
    QBObjectBase* readKeyframe = Get(readChild, "keyframes", 0).Object();
    ASSERT_EQ(readKeyframe, keyframe);
    QBObjectBase* readKey = Get(readKeyframe, "channels", 0).Object();
    ASSERT_EQ(readKey, key);
    EXPECT_EQ(Get(readKey, "value").Real(), 2.5);
    EXPECT_EQ(Get(s, "messageEventKeyframes").Objects(), (std::vector<QBObjectBase*>{message}));
    EXPECT_NE(SequenceTrackTable().Find(childId), nullptr);

    ASSERT_EQ(CallBuiltin("sequence_destroy", {Obj(s)}).error, "");
    GC_CollectAll();
    GC_CollectAll();
    EXPECT_EQ(SequenceTrackTable().Find(childId), nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
