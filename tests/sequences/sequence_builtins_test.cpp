// The sequence built-ins through the call gate: sequences made, found and destroyed, and tracks,
// keyframes and key data made by type number.
#include <gtest/gtest.h>

#include "runner/core/object.h"
#include "runner/core/struct_init.h"
#include "runner/sequences/sequence.h"
#include "tests/sequences/sequence_fixture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Adds nothing to SequenceTest; the separate name only groups these tests. They act through the
// built-ins by name, as game code does, and cast to the C++ classes where an id, a flag or a
// keyframe store has no other way to be reached.
class SequenceBuiltins : public SequenceTest {};

TEST_F(SequenceBuiltins, SequencesAreFoundByExactNameButExistsLooksNoNameUp) {
    QBObjectBase* unnamed = NewSequence();
    QBObjectBase* intro = NewSequence();
    ASSERT_NE(unnamed, nullptr);
    Set(intro, "name", restest::Value("intro"));
    EXPECT_EQ(CallBuiltin("sequence_get", {"intro"}).value->obj, intro);
    // The name finds the sequence through sequence_get, yet here the same string answers 0: this
    // built-in wants an object or a reference and does not search names.
    EXPECT_EQ(CallBuiltin("sequence_exists", {"intro"}).Real(), 0);
    // An unnamed sequence never answers a lookup, not even of the empty name.
    restest::Call empty = CallBuiltin("sequence_get", {""});
    EXPECT_EQ(empty.error, "sequence_get() - specified sequence not valid");
    EXPECT_EQ(empty.Real(), -1);
    EXPECT_EQ(CallBuiltin("sequence_get", {"Intro"}).Real(), -1);
    // The unnamed sequence was made first and took id 0, so intro has id 1 and this reference
    // names it. Id 9 below was never handed out.
    EXPECT_EQ(CallBuiltin("sequence_get", {restest::Ref(0x1000009, 1)}).value->obj, intro);
    EXPECT_EQ(CallBuiltin("sequence_exists", {restest::Ref(0x1000009, 1)}).Real(), 1);
    EXPECT_EQ(CallBuiltin("sequence_exists", {restest::Ref(0x1000009, 9)}).Real(), 0);
    // A second argument is refused outright, even though the first one alone would have found a
    // sequence.
    EXPECT_EQ(CallBuiltin("sequence_get", {"intro", 2.0}).error, "sequence_get() - requires a sequence ID");
}

TEST_F(SequenceBuiltins, ADestroyedSequenceNoLongerExistsAndItsSlotIsReused) {
    QBObjectBase* first = NewSequence();
    QBObjectBase* second = NewSequence();
    EXPECT_EQ(CallBuiltin("sequence_exists", {Obj(first)}).Real(), 1);
    restest::Call destroyed = CallBuiltin("sequence_destroy", {Obj(first)});
    EXPECT_EQ(destroyed.error, "");
    // A successful destroy also gives -1, so the empty error text is what tells success from a
    // refusal.
    EXPECT_EQ(destroyed.Real(), -1);
    // The pointer can still be passed after the destroy because sequences are collected objects:
    // leaving the table only drops a root. What turns the answer to 0 is the missing table entry.
    EXPECT_EQ(CallBuiltin("sequence_exists", {Obj(first)}).Real(), 0);
    EXPECT_EQ(CallBuiltin("sequence_exists", {Obj(second)}).Real(), 1);
    EXPECT_EQ(CallBuiltin("sequence_destroy", {Obj(first)}).error, "sequence_destroy() - specified sequence not valid");
    QBObjectBase* third = NewSequence();
    // The lowest free slot is taken again: first gave up id 0, so third gets 0 and not 2, while
    // second keeps its id 1.
    EXPECT_EQ(static_cast<CSequence*>(third)->id, 0);
    EXPECT_EQ(static_cast<CSequence*>(second)->id, 1);
    // A track is an object too, but not a sequence, so the answer is 0 and not an error.
    EXPECT_EQ(CallBuiltin("sequence_exists", {Obj(Made("sequence_track_new", 1))}).Real(), 0);
}

TEST_F(SequenceBuiltins, ASequenceFromTheGameDataCannotBeDestroyed) {
    QBObjectBase* s = NewSequence();
    // The flag is set by hand so that the refusal can be tested without loading a data file.
    static_cast<CSequence*>(s)->fromGameData = true;
    EXPECT_EQ(CallBuiltin("sequence_destroy", {Obj(s)}).error,
              "sequence_destroy() - can't delete a sequence created in the IDE");
    // The refusal must come before anything is changed: the sequence keeps its place in the table.
    EXPECT_EQ(CallBuiltin("sequence_exists", {Obj(s)}).Real(), 1);
}

TEST_F(SequenceBuiltins, UnsupportedTypesAreRefusedWithMinusOne) {
    // Track types and keyframe types are separate sets. Types 8, 11 and 19 are refused here for
    // keyframes, while the next test makes tracks of all three.
    struct {
        const char* builtin;
        double type;
        const char* error;
    } cases[] = {{"sequence_track_new", 0, "Unsupported track type"},
                 {"sequence_track_new", 12, "Unsupported track type"},
                 {"sequence_track_new", 15, "Unsupported track type"},
                 {"sequence_track_new", 20, "Unsupported track type"},
                 {"sequence_keyframe_new", 19, "Unsupported keyframe type"},
                 {"sequence_keyframe_new", 8, "Unsupported keyframe type"},
                 {"sequence_keyframedata_new", 19, "Unsupported keyframe type"},
                 {"sequence_keyframedata_new", 11, "Unsupported keyframe type"}};
    for (const auto& c : cases) {
        restest::Call call = CallBuiltin(c.builtin, {c.type});
        EXPECT_EQ(call.error, c.error) << c.builtin << " " << c.type;
        EXPECT_EQ(call.Real(), -1) << c.builtin << " " << c.type;
    }
}

// Class and prototype names are compared as exact text because they do not follow one pattern: the
// prototype of type 4 has no "Track" in its name.
TEST_F(SequenceBuiltins, EveryTrackTypeGetsItsClassAndOnlyKeyedTypesAStore) {
    struct {
        int type;
        const char* className;
        const char* prototype;
        bool keyed;
    } cases[] = {{1, "SequenceTrack", "SequenceTrackPrototype", true},
                 {2, "SequenceTrack", "SequenceTrackPrototype", true},
                 {3, "SequenceRealTrack", "SequenceRealTrackPrototype", true},
                 {4, "SequenceColourTrack", "SequenceColourPrototype", true},
                 {8, "SequenceClipMaskTrack", "SequenceClipMaskTrackPrototype", false},
                 {11, "SequenceTrack", "SequenceTrackPrototype", false},
                 {18, "SequenceTrack", "SequenceTrackPrototype", true},
                 {19, "SequenceAudioEffectTrack", "SequenceAudioEffectTrackPrototype", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QBObjectBase* t = Made("sequence_track_new", c.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, OBJECT_KIND_SEQUENCE_TRACK);
        EXPECT_STREQ(Object_ClassName(t), c.className);
        EXPECT_STREQ(Object_ClassName(t->prototype), c.prototype);
        EXPECT_EQ(Get(t, "type").Real(), c.type);
        // A keyed track starts with an empty array, while a track without a store reads as -1, so
        // a script can tell "no keys yet" from "cannot have keys".
        if (c.keyed) EXPECT_EQ(Get(t, "keyframes").Length(), 0);
        else EXPECT_EQ(Get(t, "keyframes").Real(), -1);
    }
    // Without a store there is nowhere to put the array, so even an empty one is an error.
    EXPECT_EQ(Set(Made("sequence_track_new", 11), "keyframes", Array({})), "Track data is corrupted");
}

TEST_F(SequenceBuiltins, KeyframeStoresArePlainStructsWithTheirOwnKeyframesMember) {
    QBObjectBase* track = Made("sequence_track_new", 1);
    IKeyframeStore* store = static_cast<CSequenceBaseTrack*>(track)->GetKeyframeStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->kind, OBJECT_KIND_KEYFRAME_STORE);
    EXPECT_STREQ(Object_ClassName(store), "SequenceKeyframeStore");
    // The store shares the prototype of ordinary structs and has none of its own, although its
    // class name is distinct.
    EXPECT_EQ(store->prototype, Struct_Prototype());
    EXPECT_STREQ(Object_ClassName(store->prototype), "___struct___");
    EXPECT_EQ(store->GetKeyframeCount(), 0);
    QBObjectBase* keyframe = Made("sequence_keyframe_new", 1);
    ASSERT_EQ(Set(store, "keyframes", Array({Obj(keyframe)})), "");
    // The array was set on the store and is read back through the track, which shows that the
    // track keeps no list of its own.
    EXPECT_EQ(Get(track, "keyframes").Objects(), (std::vector<QBObjectBase*>{keyframe}));
    EXPECT_EQ(Get(store, "keyframes", 1).error, "trying to access index 1 from an array with 1 elements");
}

}  // namespace
}  // namespace VH_UNITY_ID
