// The sequence object model: change ids and lazy collection of children's changes, keyframe
// insertion, the track table, track and key members, and the evaluation stack.
#include <gtest/gtest.h>

#include "runner/core/rvalue_string.h"
#include "runner/core/struct_init.h"
#include "runner/sequences/keyframes.h"
#include "runner/sequences/sequence_eval_stack.h"
#include "runner/sequences/sequence_state.h"
#include "runner/sequences/tracks.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Checks the sequence objects from two sides: directly through their C++ classes, and through the
// built-ins and struct members that game code uses, with the fixture's Made, Get and Set. Several
// tests make a change on one side and read it on the other. The change counter, the next track id,
// the track table and the evaluation stack are shared by the whole program, so tests that depend
// on them compare with a value read beforehand instead of a fixed number.
class SequenceObjects : public SequenceTest {};

// Counts the collections a store runs, so a test can see when the children are asked.
class CountingStore final : public IKeyframeStore {
public:
    // Counts first and then runs the base collection, so the store still picks up its children's
    // changes as usual.
    void CollectChildChanges() override {
        ++collections;
        IKeyframeStore::CollectChildChanges();
    }
    int collections = 0;
};

// The key is filed under the channel it has at this moment, so set key->channel before calling.
// The map is the caller's until a store accepts it in AddKeyframe.
KeyChannelMap* OneKey(CTrackKeyBase* key) {
    auto* map = new KeyChannelMap(1);
    map->Insert(key->channel, key);
    return map;
}

TEST_F(SequenceObjects, ANewObjectTakesTheCounterAndMovesItByOne) {
    int32_t before = Sequence_State().changeCounter;
    auto* key = new CRealTrackKey();
    EXPECT_EQ(key->changeId, before);
    EXPECT_EQ(key->checkStamp, before);
    EXPECT_EQ(Sequence_State().changeCounter, before + 1);
    // MarkChanged gives the object the counter's value and returns the counter after its move.
    // With a counter of 10, the new key takes 10 and leaves 11; marking it sets its id to 11 and
    // returns 12.
    EXPECT_EQ(key->MarkChanged(), before + 2);
    EXPECT_EQ(key->changeId, before + 1);
}

TEST_F(SequenceObjects, AStoreLearnsOfAChangedKeyframeOnceAtTheFirstQuestion) {
    auto* store = new CountingStore();
    auto* keyframe = new Keyframe<CBoolTrackKey>();
    keyframe->frame = 4;
    ASSERT_TRUE(store->Insert(keyframe));
    // Marking the store after the insertion makes its id newer than the keyframe's, so the first
    // question below finds no change.
    store->MarkChanged();
    int32_t seen = store->changeId;

    EXPECT_FALSE(store->HasChangedSince(seen));
    keyframe->MarkChanged();
    // Read after the earlier question, which may have run a collection of its own; only the
    // collections from here on are compared.
    int before = store->collections;
    EXPECT_TRUE(store->HasChangedSince(seen));
    EXPECT_EQ(store->collections, before + 1);
    // The store takes over the id of the changed keyframe and does not draw a new one from the
    // counter.
    EXPECT_EQ(store->changeId, keyframe->changeId);
    EXPECT_TRUE(store->HasChangedSince(seen));
    EXPECT_EQ(store->collections, before + 1);  // same counter value: no second collection
}

TEST_F(SequenceObjects, AKeyframeLearnsOfAChangedKeyThroughItsStore) {
    auto* store = new CKeyFrameStore<CBoolTrackKey>();
    auto* key = new CBoolTrackKey();
    // Set before OneKey, which files the key by this number.
    key->channel = 0;
    ASSERT_TRUE(store->AddKeyframe(0, 1, false, false, OneKey(key)));
    int32_t seen = store->changeId;
    EXPECT_FALSE(store->HasChangedSince(seen));
    // Only the key is marked. The store can learn of it only by asking its keyframe, which in turn
    // has to ask the key.
    key->MarkChanged();
    EXPECT_TRUE(store->HasChangedSince(seen));
}

TEST_F(SequenceObjects, KeyframesAreKeptInFrameOrderAndAFrameIsTakenOnce) {
    auto* store = new CKeyFrameStore<CGraphicTrackKey>();
    // Added as 10, 0, 5, so that both an insertion at the front and one in the middle are needed
    // to reach the order 0, 5, 10.
    for (float frame : {10.f, 0.f, 5.f}) ASSERT_TRUE(store->AddKeyframe(frame, 1, false, false, new KeyChannelMap(1)));
    auto* duplicate = new KeyChannelMap(1);
    EXPECT_FALSE(store->AddKeyframe(5, 2, true, false, duplicate));
    delete duplicate;  // refused: the caller keeps it
    ASSERT_EQ(store->GetKeyframeCount(), 3);
    EXPECT_EQ(store->keyframes[0]->frame, 0);
    EXPECT_EQ(store->keyframes[1]->frame, 5);
    // Still the length 1 of the first keyframe at frame 5; the refused one had length 2 and
    // changed nothing.
    EXPECT_EQ(store->keyframes[1]->length, 1);
    EXPECT_EQ(store->keyframes[2]->frame, 10);
    // The store was made before its keyframes and so began with a lower id; a higher one shows
    // that adding keyframes moved it on.
    EXPECT_GT(store->changeId, store->keyframes[2]->changeId);
    EXPECT_EQ(store->keyframes[0]->kind, OBJECT_KIND_KEYFRAME);
    EXPECT_STREQ(Object_ClassName(store->keyframes[0]), "SequenceKeyframe");
}

TEST_F(SequenceObjects, TracksTakeConsecutiveIdsAndAreInTheTrackTable) {
    QBObjectBase* a = Made("sequence_track_new", 5);
    QBObjectBase* b = Made("sequence_track_new", 6);
    auto* ta = static_cast<CSequenceBaseTrack*>(a);
    auto* tb = static_cast<CSequenceBaseTrack*>(b);
    EXPECT_EQ(tb->trackId, ta->trackId + 1);
    ASSERT_NE(SequenceTrackTable().Find(ta->trackId), nullptr);
    EXPECT_EQ(SequenceTrackTable().Find(ta->trackId)->value, ta);
    EXPECT_EQ(SequenceTrackTable().Find(tb->trackId)->value, tb);
    // The state holds the id that the next track will take: after tracks 7 and 8 it reads 9.
    EXPECT_EQ(Sequence_State().nextTrackId, tb->trackId + 1);
}

TEST_F(SequenceObjects, TrackNamesSetTheParameterKind) {
    QBObjectBase* t = Made("sequence_track_new", 3);
    struct {
        const char* name;
        double kind;
    } cases[] = {{"position", 14}, {"IMAGE_ANGLE", 8}, {"image_blend", 10}, {"frame_size", 20},
                 {"audioEffect_tremolo", 45}, {"textEffect_shadowColour", 33}, {"speed", 0}};
    // One track is renamed again and again, so each case also has to replace the kind left by the
    // one before. The last, speed, must bring 33 back to 0, and IMAGE_ANGLE shows that capitals do
    // not matter.
    for (const auto& c : cases) {
        ASSERT_EQ(Set(t, "name", restest::Value(c.name)), "");
        EXPECT_EQ(Get(t, "subType").Real(), c.kind) << c.name;
    }
    EXPECT_EQ(Get(t, "name", 0).error, "trying to index a property which is not an array");
    EXPECT_EQ(Set(t, "type", Num(4)), "Unable to set property");
    // The refused write leaves the type the track was made with.
    EXPECT_EQ(Get(t, "type").Real(), 3);
}

TEST_F(SequenceObjects, VisibleAndEnabledAreTagsAndLinksFollowTheTrackTable) {
    QBObjectBase* t = Made("sequence_track_new", 1);
    auto* track = static_cast<CSequenceBaseTrack*>(t);
    Set(t, "visible", Num(0));
    Set(t, "visible", Num(0));
    EXPECT_EQ(Get(t, "visible").Real(), 0);
    // Hiding the track twice must leave a single tag, not one for each write.
    EXPECT_EQ(track->tags->Count(), 1);
    Set(t, "visible", Num(1));
    EXPECT_EQ(Get(t, "visible").Real(), 1);
    Set(t, "enabled", Num(0));
    EXPECT_FALSE(track->IsEnabled());

    QBObjectBase* source = Made("sequence_track_new", 1);
    QBObjectBase* keyframe = Made("sequence_keyframe_new", 1);
    track->LinkTo(static_cast<CSequenceBaseTrack*>(source)->trackId);
    EXPECT_EQ(Get(t, "linked").Real(), 1);
    EXPECT_EQ(Get(t, "linkedTrack").Object(), source);
    // Writing keyframes through a linked track fills the source's store: the source then reads one
    // keyframe, while the track's own store stays empty.
    ASSERT_EQ(Set(t, "keyframes", Array({Obj(keyframe)})), "");
    EXPECT_EQ(Get(source, "keyframes").Length(), 1);
    EXPECT_EQ(track->GetKeyframeStore()->GetKeyframeCount(), 0);
}

TEST_F(SequenceObjects, ParameterTracksKeepInterpolationInRangeAndAppendRowSamples) {
    QBObjectBase* t = Made("sequence_track_new", 4);
    vhtest::ConsoleCapture console;
    Set(t, "interpolation", Num(1));
    // An out-of-range value is reported on the console and dropped, so the 1 set before it is
    // still there.
    Set(t, "interpolation", Num(2));
    EXPECT_EQ(Get(t, "interpolation").Real(), 1);
    EXPECT_TRUE(console.Contains("Trying to set interpolation property of track to out-of-bounds value 2.000000\n"));
    auto* track = static_cast<CSequenceParameterTrack*>(t);
    EXPECT_TRUE(track->rows.empty());
    // With no rows yet there is nowhere to put a sample, and the call returns null. After
    // SetRowCount(2), row 1 takes one and row 0 stays empty.
    EXPECT_EQ(track->AddRowSample(0), nullptr);
    track->SetRowCount(2);
    TrackSample* sample = track->AddRowSample(1);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->x, 0);
    EXPECT_EQ(track->rows[0].points.size(), 0u);
    EXPECT_EQ(track->rows[1].points.size(), 1u);
}

TEST_F(SequenceObjects, ClipMasksHoldTheirMaskAndSubjectAsChildren) {
    QBObjectBase* clip = Made("sequence_track_new", 8);
    EXPECT_EQ(Get(clip, "mask").Real(), -1);
    QBObjectBase* subject = Made("sequence_track_new", 10);
    // Track type 10 is refused as a mask but accepted as a subject just below; a mask has to be of
    // type 9.
    EXPECT_EQ(Set(clip, "mask", Obj(subject)), "Attempting to set mask track to an invalid value");
    ASSERT_EQ(Set(clip, "subject", Obj(subject)), "");
    QBObjectBase* mask = Made("sequence_track_new", 9);
    ASSERT_EQ(Set(clip, "mask", Obj(mask)), "");
    QBObjectBase* other = Made("sequence_track_new", 9);
    ASSERT_EQ(Set(clip, "mask", Obj(other)), "");
    EXPECT_EQ(Get(clip, "mask").Object(), other);
    EXPECT_EQ(Get(clip, "subject").Object(), subject);
    // The new mask has replaced the old one, so there are two children and not three. The mask
    // comes first although the subject was set before it.
    EXPECT_EQ(Get(clip, "tracks").Objects(), (std::vector<QBObjectBase*>{other, subject}));
}

TEST_F(SequenceObjects, KeyDataReadsItsDefaultsPerClass) {
    struct {
        int type;
        const char* className;
        const char* member;
        double value;
    } cases[] = {{1, "SequenceGraphicKeyframeData", "spriteIndex", -1},
                 {2, "SequenceAudioKeyframeData", "emitterIndex", -1},
                 {2, "SequenceAudioKeyframeData", "playbackMode", 0},
                 {3, "SequenceRealKeyframeData", "curve", -1},
                 {7, "SequenceSequenceKeyframeData", "sequence", -1},
                 {13, "SequenceSpriteFramesKeyframeData", "imageIndex", 0},
                 {14, "SequenceInstanceKeyframeData", "objectIndex", -1},
                 {16, "SequenceKeyframeData", "event", -1},
                 {17, "SequenceTextKeyframeData", "fontIndex", -1},
                 {18, "SequenceParticleKeyframeData", "particleSystemIndex", -1}};
    // Every type is also checked for channel -1, the value a key has until it is given a channel.
    for (const auto& c : cases) {
        QBObjectBase* key = Made("sequence_keyframedata_new", c.type);
        ASSERT_NE(key, nullptr) << c.type;
        EXPECT_EQ(key->kind, OBJECT_KIND_TRACK_KEY);
        EXPECT_STREQ(Object_ClassName(key), c.className);
        EXPECT_EQ(Get(key, "channel").Real(), -1) << c.type;
        EXPECT_EQ(Get(key, c.member).Real(), c.value) << c.type << " " << c.member;
    }
    // Each class has its own prototype: an instance key made after a particle key has no particle member.
    QBObjectBase* particle = Made("sequence_keyframedata_new", 18);
    QBObjectBase* instance = Made("sequence_keyframedata_new", 14);
    EXPECT_NE(particle->prototype, instance->prototype);
    // Two keys of the same type share one prototype, so the difference above comes from the class
    // and not from the single key.
    EXPECT_EQ(Made("sequence_keyframedata_new", 14)->prototype, instance->prototype);
    EXPECT_NE(RValue_Kind(Get(instance, "particleSystemIndex").value.get()), uint32_t(KIND_NUMBER));
}

TEST_F(SequenceObjects, ColourTextAndEventKeysConvertTheirMembers) {
    QBObjectBase* colour = Made("sequence_keyframedata_new", 4);
    Read white = Get(colour, "color");
    ASSERT_EQ(white.Length(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(white.value->arr->elements[i].real, 1) << i;
    EXPECT_EQ(Get(colour, "curve").Real(), -1);
    // The array runs alpha, red, green, blue, while the packed value has alpha in the top byte and
    // red in the lowest. So 0x80FF0000 reads as 128/255, 0, 0, 1, and writing 1, 1, 0, 0 below
    // packs to 0xFF0000FF.
    static_cast<CColorTrackKey*>(colour)->value = 0x80FF0000u;  // alpha 128, blue 255
    EXPECT_EQ(Get(colour, "colour", 0).Real(), 128 / 255.0);
    EXPECT_EQ(Get(colour, "colour", 1).Real(), 0);
    EXPECT_EQ(Get(colour, "colour", 3).Real(), 1);
    EXPECT_EQ(Get(colour, "color", 4).error, "trying to access index 4 from an array with 4 elements");
    ASSERT_EQ(Set(colour, "color", Array({Num(1), Num(1), Num(0), Num(0)})), "");
    EXPECT_EQ(static_cast<CColorTrackKey*>(colour)->value, 0xFF0000FFu);
    EXPECT_EQ(Set(colour, "color", Array({Num(1)})), "Invalid array passed to color property");
    EXPECT_EQ(Set(colour, "curve", Num(3)), "Invalid curve passed to curve property of keyframe channel");

    QBObjectBase* text = Made("sequence_keyframedata_new", 17);
    Set(text, "alignmentH", Num(2));
    Set(text, "alignmentV", Num(1));
    // Both alignments share one field, the horizontal in the low byte and the vertical in the byte
    // above: 2 + (1 << 8) is 0x102. Setting the vertical to 2 must replace its byte and keep the
    // other, giving 0x202.
    EXPECT_EQ(static_cast<CTextTrackKey*>(text)->alignment, 0x102);
    Set(text, "alignmentV", Num(2));
    EXPECT_EQ(static_cast<CTextTrackKey*>(text)->alignment, 0x202);

    QBObjectBase* message = Made("sequence_keyframedata_new", 15);
    ASSERT_EQ(Set(message, "events", Array({restest::Value("a"), restest::Value("b")})), "");
    // The bad second entry makes the write fail, and entry 1 still reads as "b" afterwards.
    EXPECT_EQ(Set(message, "events", Array({restest::Value("c"), Num(5)})),
              "Entry 1 in array passed to events property is not a string");
    Read second = Get(message, "events", 1);
    ASSERT_EQ(RValue_Kind(second.value.get()), uint32_t(KIND_STRING));
    EXPECT_STREQ(RValueString_Text(second.value->str), "b");
    EXPECT_EQ(Get(message, "events", 2).error, "Trying to access entry 2 in an array with 2 elements");

    QBObjectBase* nested = Made("sequence_keyframedata_new", 7);
    // A bare 0 is refused here, while the sequence struct is accepted below and read back as the
    // same object.
    EXPECT_EQ(Set(nested, "sequence", Num(0)), "Invalid sequence passed to sequence property of keyframe channel");
    QBObjectBase* s = NewSequence();
    ASSERT_EQ(Set(nested, "sequence", Obj(s)), "");
    EXPECT_EQ(Get(nested, "sequence").Object(), s);
}

TEST_F(SequenceObjects, KeyframeChannelsAreSortedAndALaterKeyOfAChannelWins) {
    QBObjectBase* keyframe = Made("sequence_keyframe_new", 3);
    QBObjectBase* first = Made("sequence_keyframedata_new", 3);
    QBObjectBase* later = Made("sequence_keyframedata_new", 3);
    QBObjectBase* zero = Made("sequence_keyframedata_new", 3);
    Set(first, "channel", Num(3));
    Set(later, "channel", Num(3));
    Set(zero, "channel", Num(0));
    ASSERT_EQ(Set(keyframe, "channels", Array({Obj(first), Obj(later), Obj(zero)})), "");
    // Channel 3 was given twice, so first is dropped for later; zero, given last, moves to the
    // front because its channel is lower.
    EXPECT_EQ(Get(keyframe, "channels").Objects(), (std::vector<QBObjectBase*>{zero, later}));
    EXPECT_EQ(Set(keyframe, "channels", Array({Num(1)})),
              "Entry 0 in array passed to channels property is not an keyframe channel");
    // The count of 2 in the message also shows that the refused array left the old channels in
    // place.
    EXPECT_EQ(Get(keyframe, "channels", 2).error, "trying to access index 2 from an array with 2 elements");
    Set(keyframe, "frame", Num(7.5));
    Set(keyframe, "stretch", Num(1));
    EXPECT_EQ(Get(keyframe, "frame").Real(), 7.5);
    EXPECT_EQ(Get(keyframe, "stretch").Real(), 1);
}

TEST_F(SequenceObjects, TheEvaluationStackNeverGoesBelowEmpty) {
    // The stack may already hold entries, so the checks count from its present depth and the
    // pushed entry lands at index base.
    int32_t base = SequenceEvalStack_Count();
    QBObjectBase* s = NewSequence();
    EXPECT_EQ(SequenceEvalStack_Push(42, s), 42);
    EXPECT_EQ(SequenceEvalStack_At(base), s);
    SequenceEvalStack_Pop();
    SequenceEvalStack_Pop();
    // The first pop undoes the push and the second goes one further. From a base of 0 the count
    // stays at 0; from a base of 2 it would be 1.
    EXPECT_EQ(SequenceEvalStack_Count(), base > 0 ? base - 1 : 0);
}

TEST_F(SequenceObjects, PlainStructsShareOnePrototypeThatFindsToString) {
    LocalValue a, b;
    RValue_InitNewStruct(a.get());
    RValue_InitNewStruct(b.get());
    Struct_InitObject(a->obj);
    Struct_InitObject(b->obj);
    EXPECT_EQ(a->obj->prototype, b->obj->prototype);
    EXPECT_STREQ(Object_ClassName(a->obj), "Object");
    // Looked up on the prototype itself, so the member is shared and not something each struct
    // carries.
    EXPECT_NE(a->obj->prototype->FindMember("toString"), nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
