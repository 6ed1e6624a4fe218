// Sequences read from a data file the gamedata tool wrote from a "sequences" section, through the
// reader the sequence area registers for the chunk walk, then seen through the properties and
// built-ins game code uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/rvalue_string.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_chunk.h"
#include "runner/sequences/sequence_state.h"
#include "runner/sequences/sprite_sequence_reader.h"
#include "runner/shell/prepare_steps.h"
#include "tests/assets/asset_data.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Starts with a comma because the text is added after other members of a larger manifest. The list
// gives slot 0 to the full "walk", slot 1 to null, slot 2 to a second "walk" and slot 3 to
// "broken". The pad of 1 moves the first record off a multiple of 4. The damage test below patches
// this same record at fixed byte offsets, so a change to the fields or messages of the first
// sequence can move what those offsets hit.
constexpr const char* kSequences = R"(, "sequences": [
  {"name": "walk", "pad": 1, "length": 60, "xorigin": 12, "yorigin": 20,
   "messages": [
     {"frame": 59.9999, "length": 25, "channels": [{"channel": 0, "events": ["end", "last"]}]},
     {"frame": 59.99, "channels": [{"channel": 0, "events": ["near"]}]}],
   "tracks": [
     {"type": "GroupTrack", "name": "A", "tracks": [
        {"type": "BoolTrack", "name": "child A", "keyframes": [{"frame": 0, "channels": [{"channel": 0, "value": 256}]}]},
        {"type": "TextTrack", "name": "child B",
         "keyframes": [{"frame": 2, "channels": [{"channel": 0, "text": "hi", "wrap": 2, "alignment": 258}]}]}]},
     {"type": "RealTrack", "name": "B", "subType": 8, "interpolation": 0, "tags": [{"kind": 2}],
      "curves": [{"name": "own", "channels": [{"name": "x", "points": [{"posx": 0, "value": 1}]}]}],
      "keyframes": [
        {"frame": 0, "length": 5, "channels": [{"channel": 0, "value": 1}, {"channel": 0, "value": 2}]},
        {"frame": 0, "length": 9, "channels": [{"channel": 0, "value": 7}]},
        {"frame": 10, "channels": [{"channel": 1, "curve": {"name": "e", "channels": [
           {"name": "y", "points": [{"posx": 0, "value": 0}, {"posx": 1, "value": 4}]}]}}]}]}],
   "functions": [{"event": -1, "name": "none"}, {"event": 3, "name": "no_such_function"}, {"event": 4, "name": ""}],
   "moments": [{"frame": 1, "channels": [{"channel": 0, "count": 0}]},
               {"frame": 2, "channels": [{"channel": 0, "function": "on_moment"}]}]},
  null,
  {"name": "walk"},
  {"name": "broken", "tracks": [{"type": "ColourTrack", "name": "kept"}, {"type": "FancyTrack"},
                                {"type": "ColourTrack", "name": "never"}]}
])";

// Each test builds a data file from manifest text, loads it through the registered readers and
// then looks at the result. It stands on the curve fixture because tracks and keys can bring
// curves of their own, which land in or beside the curve table.
class SequenceChunk : public SequenceCurveTest {
protected:
    void SetUp() override {
        // Taking the address makes the linker keep the object file that holds the function, and
        // with it the static registration there. The pointers are volatile so that the compiler
        // cannot drop the otherwise unused references; without them the loader might find no
        // reader for the chunk.
        static void (*volatile reader)(const GameDataFile&, const GameDataChunk&) = GameData_LoadSequences;
        static void (*volatile bind)() = SequenceManager::BindEventFunctions;
        static CSequence* (*volatile spriteReader)(const GameDataFile&, uint32_t, float*, float*) = SpriteSequence_Read;
        (void)reader;  // links the readers and the binding, which register themselves
        (void)bind;
        (void)spriteReader;
        SequenceCurveTest::SetUp();
    }
    // The loaded data goes first, while the tables and state of the base fixture still stand; the
    // base is taken down last, in the reverse of the order of SetUp.
    void TearDown() override {
        data.Finalise();
        SequenceCurveTest::TearDown();
    }
    assettest::LoadedData data;
};

// Checks the kind before touching the string pointer, so a value of another kind fails the
// comparison with a readable text and is not read as a string.
std::string Text(Read r) {
    return RValue_Kind(r.value.get()) == KIND_STRING ? RValueString_Text(r.value->str) : "<not a string>";
}

TEST_F(SequenceChunk, SequencesTakeTheirListSlotsAndReadEveryLevelOfTheRecord) {
    vhtest::ConsoleCapture console;
    data.Load(kSequences);
    // The null entry is counted: the number is the length of the list, not of the sequences made.
    EXPECT_EQ(SequenceManager::AssetCount(), 4);
    CSequence* walk = SequenceManager::GetSequence(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(SequenceManager::GetSequence(1), nullptr);
    // The gap at slot 1 is not closed, and a repeated name is no obstacle: the second "walk" keeps
    // its list position as its id.
    EXPECT_EQ(SequenceManager::GetSequence(2)->id, 2);
    EXPECT_EQ(Text(Get(walk, "name")), "walk");
    EXPECT_EQ(Get(walk, "xorigin").Real(), 12);
    EXPECT_EQ(Get(walk, "yorigin").Real(), 20);
    EXPECT_EQ(CallBuiltin("sequence_destroy", {Obj(walk)}).error,
              "sequence_destroy() - can't delete a sequence created in the IDE");

    // Message keyframes just below the end are taken as at the end, and event keyframes have no length.
    std::vector<QBObjectBase*> messages = Get(walk, "messageEventKeyframes").Objects();
    ASSERT_EQ(messages.size(), 2u);
    // Keyframes come out ordered by frame and not as written: the file has 59.9999 before 59.99,
    // and the earlier frame is first here.
    QBObjectBase* near = messages[0];
    QBObjectBase* end = messages[1];
    // With a length of 60, the key at 59.9999 is moved to 60, while 59.99 is too far from the end
    // and stays.
    EXPECT_EQ(Get(end, "frame").Real(), 60);
    EXPECT_EQ(Get(end, "length").Real(), 0);
    // The frame is held in single precision, so it is compared with the float nearest to 59.99 and
    // not with the double.
    EXPECT_FLOAT_EQ(Get(near, "frame").Real(), 59.99f);
    EXPECT_EQ(Text(Get(Get(end, "channels", 0).Object(), "events", 1)), "last");

    // Track records A then B read as [B, A]; children likewise.
    std::vector<QBObjectBase*> tracks = Get(walk, "tracks").Objects();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(Text(Get(tracks[0], "name")), "B");
    EXPECT_EQ(Text(Get(tracks[1], "name")), "A");
    std::vector<QBObjectBase*> children = Get(tracks[1], "tracks").Objects();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(Text(Get(children[0], "name")), "child B");
    // Reading a group also sets the back link of each child, which must point at the group and not
    // at the sequence.
    EXPECT_EQ(static_cast<CSequenceBaseTrack*>(children[0])->parent, tracks[1]);

    // Only the low byte of a bool word counts; wrap is true only for 1. The record starts one byte
    // past a multiple of 4, so every keyframe block was read from the next multiple.
    EXPECT_EQ(Get(Get(Get(children[1], "keyframes", 0).Object(), "channels", 0).Object(), "value").Real(), 0);
    QBObjectBase* textKey = Get(Get(children[0], "keyframes", 0).Object(), "channels", 0).Object();
    EXPECT_EQ(Text(Get(textKey, "text")), "hi");
    EXPECT_EQ(Get(textKey, "wrap").Real(), 0);
    // Unlike the bool, the alignment word is kept whole: 258 is 0x102, and both bytes survive.
    EXPECT_EQ(static_cast<CTextTrackKey*>(textKey)->alignment, 0x102);

    // The real track: its tag, its own curve in the curve table, the later key of a doubled channel,
    // a keyframe refused for a taken frame, and a key's own curve outside the table.
    auto* real = static_cast<CSequenceParameterTrack*>(tracks[0]);
    EXPECT_EQ(Get(real, "subType").Real(), 8);
    EXPECT_EQ(Get(real, "enabled").Real(), 0);
    EXPECT_EQ(real->interpolation, 0);
    // The manifest has no curve list, so the track's curve is the first in the curve table and
    // gets index 0. The count of 1 also shows that the curve embedded in a key was not added.
    ASSERT_EQ(real->ownedCurves.size(), 1u);
    EXPECT_EQ(AnimCurveManager::Count(), 1);
    EXPECT_EQ(static_cast<CAnimCurve*>(real->ownedCurves[0])->index, 0);
    // Three keyframes are in the file, two of them at frame 0. Between keyframes on one frame the
    // first wins, as its length 5 (not 9) shows below; between keys on one channel of a keyframe
    // the later wins, so the value is 2 and not 1.
    ASSERT_EQ(Get(real, "keyframes").Length(), 2);
    QBObjectBase* first = Get(real, "keyframes", 0).Object();
    EXPECT_EQ(Get(first, "length").Real(), 5);
    EXPECT_EQ(Get(Get(first, "channels", 0).Object(), "value").Real(), 2);
    // The 0 is a position in the array and not a channel number: the only key of this keyframe
    // sits on channel 1.
    QBObjectBase* curved = Get(Get(real, "keyframes", 1).Object(), "channels", 0).Object();
    auto* embedded = static_cast<CAnimCurve*>(Get(curved, "curve").Object());
    ASSERT_NE(embedded, nullptr);
    // An index of -1 marks a curve that has no place in the curve table and belongs to its key
    // alone.
    EXPECT_EQ(embedded->index, -1);
    EXPECT_EQ(embedded->channels[0]->points[1]->value, 4);

    // Event functions: -1 and unresolved names count without an entry; an empty name does neither.
    EXPECT_EQ(walk->eventFunctionCount, 2);
    EXPECT_EQ(walk->eventFunctions.Count(), 0);
    // A moment channel of count 0 names no function.
    std::vector<QBObjectBase*> moments = Get(walk, "momentKeyframes").Objects();
    ASSERT_EQ(moments.size(), 2u);
    auto* silent = static_cast<CMomentEventKey*>(Get(moments[0], "channels", 0).Object());
    EXPECT_EQ(silent->eventName.Get(), nullptr);
    // With no function named, the event property reads as -1, the same value an unbound sequence
    // event gives.
    EXPECT_EQ(Get(silent, "event").Real(), -1);
    auto* named = static_cast<CMomentEventKey*>(Get(moments[1], "channels", 0).Object());
    EXPECT_STREQ(named->eventName.Get(), "on_moment");

    // An unknown track type ends its sequence there: what came before it stays.
    CSequence* broken = SequenceManager::GetSequence(3);
    std::vector<QBObjectBase*> kept = Get(broken, "tracks").Objects();
    // The track after the unknown one is not read either: with the type unknown, the reader does
    // not go on to the next record.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Text(Get(kept[0], "name")), "kept");
    EXPECT_TRUE(console.Contains("Sequence \"broken\": track type \"VHFancyTrack\" is unknown"));
}

// A track the script drops is collected, and the curve of its own leaves the curve table with it.
TEST_F(SequenceChunk, ADroppedTracksOwnCurveLeavesTheCurveTableWhenCollected) {
    // The collector must be set up before the load makes objects. Threaded freeing is turned off
    // so that the curve's removal has taken place when a collection returns, and the checks do not
    // race with it.
    GC_InitGlobals();
    GC_SetThreadedFreeing(false);
    data.Load(R"(, "sequences": [{"name": "s", "tracks": [{"type": "RealTrack", "name": "r",
        "curves": [{"name": "own", "channels": [{"name": "x", "points": [{"posx": 0, "value": 1}]}]}]}]}])");
    ASSERT_EQ(CallBuiltin("animcurve_exists", {0.0}).Real(), 1);
    GC_CollectAll();
    ASSERT_EQ(CallBuiltin("animcurve_exists", {0.0}).Real(), 1) << "a held track keeps its curve";
    // Replacing the array is the script's way to drop a track. The sequence itself stays loaded,
    // so only the track and what it owns can go.
    ASSERT_EQ(Set(SequenceManager::GetSequence(0), "tracks", Array({})), "");
    GC_CollectAll();
    // The result is checked only after a second pass, so the test does not depend on the track and
    // its curve both being finished within one.
    GC_CollectAll();
    EXPECT_EQ(CallBuiltin("animcurve_exists", {0.0}).Real(), 0);
    EXPECT_EQ(AnimCurveManager::Count(), 0);
}

TEST_F(SequenceChunk, AssetLookupFindsSequencesBeforeCurvesAndTheLowerIdOfASharedName) {
    // The curve and the first sequence share the name "s", each at index 0 of its own table, so
    // only the type in the reference can tell which was found. "dup" stands at ids 1 and 3 around
    // an empty slot.
    data.Load(R"(, "curves": [{"name": "s", "channels": []}],
                   "sequences": [{"name": "s"}, {"name": "dup"}, null, {"name": "dup"}])");
    restest::Call shared = CallBuiltin("asset_get_index", {"s"});
    // 0x1000009 is the reference type of sequences, so the curve of the same name lost.
    EXPECT_EQ(shared.RefType(), 0x1000009u);
    EXPECT_EQ(shared.RefIndex(), 0);
    EXPECT_EQ(CallBuiltin("asset_get_index", {"dup"}).RefIndex(), 1);
    EXPECT_EQ(SequenceManager::FindByName("dup"), 1);
    EXPECT_EQ(CallBuiltin("asset_get_type", {"dup"}).Real(), 9);
    std::vector<int32_t> ids;
    SequenceManager::GetIds(ids);
    // The empty slot 2 is left out of the ids, although it still keeps 3 from moving down.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_STREQ(SequenceManager::GetName(3), "dup");
    // An empty slot gives a null name and not an empty string, so callers must test the pointer.
    EXPECT_EQ(SequenceManager::GetName(2), nullptr);
}

TEST_F(SequenceChunk, ALinkedTrackReadsItsKeyframesIntoTheLinkedStoreOfItsOwnType) {
    // Tracks take ids in reading order: the first track read gets the counter's next id.
    const std::string first = std::to_string(Sequence_State().nextTrackId);
    // One keyframe is given to both linking tracks. The first track, "bools", has none of its own,
    // so whatever its store holds after the load came through a link.
    const std::string key = R"("keyframes": [{"frame": 1, "channels": [{"channel": 0, "value": 1}]}])";
    const std::string manifest = R"(, "sequences": [{"name": "links", "tracks": [
        {"type": "BoolTrack", "name": "bools"},
        {"type": "RealTrack", "name": "other type", "tags": [{"kind": 0, "link": )" + first + "}], " + key + R"(},
        {"type": "BoolTrack", "name": "same type", "tags": [{"kind": 0, "link": )" + first + "}], " + key + "}]}]";
    // The id in the manifest was taken from the counter just before this load. Any track made in
    // between would shift the ids and leave the links pointing at something else.
    data.Load(manifest);
    std::vector<QBObjectBase*> tracks = Get(SequenceManager::GetSequence(0), "tracks").Objects();
    ASSERT_EQ(tracks.size(), 3u);
    // Tracks are listed in reverse file order, so the first record is at position 2 and the last
    // at position 0.
    auto* bools = static_cast<CSequenceBaseTrack*>(tracks[2]);
    auto* other = static_cast<CSequenceBaseTrack*>(tracks[1]);
    auto* same = static_cast<CSequenceBaseTrack*>(tracks[0]);
    // The bool track's key went into the linked store, leaving its own at 0. The real track links
    // to the same id, but its type differs, so the link is not followed and its key stays in its
    // own store.
    EXPECT_EQ(bools->GetKeyframeStore()->GetKeyframeCount(), 1);
    EXPECT_EQ(same->GetKeyframeStore()->GetKeyframeCount(), 0);
    EXPECT_EQ(other->GetKeyframeStore()->GetKeyframeCount(), 1);
}

TEST_F(SequenceChunk, EventFunctionsAndMomentsBecomeMethodsOnceTheGameIsPrepared) {
    // The functions named are built-ins, so they resolve by name without any game code being
    // loaded. The last moment names nothing that exists, to show the failed lookup.
    data.Load(R"(, "sequences": [{"name": "events",
        "functions": [{"event": 3, "name": "sequence_exists"}, {"event": 9, "name": "sequence_get"}],
        "moments": [{"frame": 1, "channels": [{"channel": 0, "function": "sequence_get"}]},
                    {"frame": 2, "channels": [{"channel": 0, "function": "no_such_function"}]}]}])");
    CSequence* s = SequenceManager::GetSequence(0);
    EXPECT_EQ(s->eventFunctionCount, 2);
    EXPECT_EQ(Get(s, "event_step").Real(), -1);  // not bound before the game is prepared
    // All registered steps are run, not just the binding, so this also fails if the binding never
    // registered itself as a step.
    for (GamePrepareStep step : PrepareSteps_All()) step();  // as PrepareGame runs them

    QBObjectBase* step = Get(s, "event_step").Object();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Object_Kind(step), OBJECT_KIND_METHOD);
    // No function was listed for this event, so binding leaves it at -1.
    EXPECT_EQ(Get(s, "event_create").Real(), -1);
    std::vector<QBObjectBase*> moments = Get(s, "momentKeyframes").Objects();
    ASSERT_EQ(moments.size(), 2u);
    auto* bound = static_cast<CMomentEventKey*>(Get(moments[0], "channels", 0).Object());
    auto* unresolved = static_cast<CMomentEventKey*>(Get(moments[1], "channels", 0).Object());
    QBObjectBase* event = Get(bound, "event").Object();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Object_Kind(event), OBJECT_KIND_METHOD);
    // The name serves only until the binding: it is cleared once the method is in place.
    EXPECT_EQ(bound->eventName.Get(), nullptr);
    EXPECT_EQ(Get(unresolved, "event").Real(), -1);
    // A failed lookup clears the name as well, so a further binding has nothing left to resolve
    // and the event stays -1.
    EXPECT_EQ(unresolved->eventName.Get(), nullptr);
}

TEST_F(SequenceChunk, ADamagedRecordIsReportedAndNothingIsReadOutsideTheChunk) {
    // Each case overwrites one 32-bit word of a good record. Offset 32 holds the message count and
    // offset 0 the reference to the name; the last offset comes to 64, inside the first message.
    // As a signed count, 0xFFFFFFFF is -1, so a check against the upper limit alone would let it
    // through.
    struct Damage {
        const char* what;
        uint32_t at;  // in the record of sequence 0
        uint32_t value;
    } cases[] = {
        {"message count past the chunk", 32, 0x10000000},
        {"negative message count", 32, 0xFFFFFFFF},
        {"name outside the file", 0, 0xFFFFFFF0},
        {"event text outside the file", 36 + 20 + 8, 0xFFFFFFF0},
    };
    for (const Damage& d : cases) {
        // The file is built anew for each case, so no damage carries over to the next.
        std::vector<uint8_t> bytes = assettest::LoadedData::Build(kSequences);
        // The probe gets a copy because the original bytes are still to be patched and then moved
        // into the loader.
        const GameDataFile probe = GameDataFile::FromBytes(std::vector<uint8_t>(bytes));
        // The word 8 bytes into the chunk is the file offset of the record of sequence 0.
        const uint32_t record = probe.U32(probe.Find(GameData_Tag("SEQN"))->offset + 8);
        // Copied bytewise because the pad leaves the record off a multiple of 4, where a direct
        // 32-bit store might not be allowed.
        std::memcpy(&bytes[record + d.at], &d.value, 4);
        vhtest::ConsoleCapture console;
        data.Bytes(std::move(bytes));
        // The sequence keeps its slot even when its record breaks at the name. Its track list is
        // empty because reading ended before the tracks were reached.
        EXPECT_NE(SequenceManager::GetSequence(0), nullptr) << d.what;
        EXPECT_EQ(Get(SequenceManager::GetSequence(0), "tracks").Length(), 0) << d.what;
        // Damage ends only the record it is in: the last sequence of the list is still read.
        EXPECT_NE(SequenceManager::GetSequence(3), nullptr) << d.what;
        EXPECT_TRUE(console.Contains("damaged record")) << d.what;
    }

    // Child tracks nest at most 64 deep.
    std::string deep = R"({"type": "BoolTrack"})";
    // 70 groups around one bool track make 71 levels, past the limit of 64.
    for (int i = 0; i < 70; ++i) deep = R"({"type": "GroupTrack", "tracks": [)" + deep + "]}";
    vhtest::ConsoleCapture console;
    data.Load(R"(, "sequences": [{"name": "deep", "tracks": [)" + deep + "]}]");
    // The levels within the limit are not kept either: the whole top-level track is lost with the
    // part that is too deep.
    EXPECT_EQ(Get(SequenceManager::GetSequence(0), "tracks").Length(), 0);
    EXPECT_TRUE(console.Contains("nest deeper than 64"));
}

TEST_F(SequenceChunk, ASpriteTakesTheOriginOfItsOwnSequenceWhichStaysOutOfTheTable) {
    data.Load(R"(, "sprites": [
        {"name": "spr_walk", "frames": [], "origin": [1, 2],
         "sequence": {"name": "walk_frames", "length": 8, "xorigin": 12, "yorigin": 20,
                      "tracks": [{"type": "SpriteFramesTrack", "name": "frames"}]}},
        {"name": "spr_plain", "frames": [], "origin": [3, 4]}],
      "sequences": [{"name": "other"}])");
    // The first sprite has the origin 1, 2 in its own record and 12, 20 in its sequence, and the
    // sequence wins. The second has no sequence and keeps 3, 4.
    const struct {
        int32_t sprite;
        double x, y;
        bool sequence;
    } cases[] = {{0, 12, 20, true}, {1, 3, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        const LocalValue ref = restest::Ref(0x1000001, c.sprite);
        EXPECT_EQ(CallBuiltin("sprite_get_xoffset", {ref}).Real(), c.x);
        EXPECT_EQ(CallBuiltin("sprite_get_yoffset", {ref}).Real(), c.y);
        EXPECT_EQ(Sprite_Get(c.sprite)->sequence != nullptr, c.sequence);
    }
    CSequence* own = Sprite_Get(0)->sequence;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Text(Get(own, "name")), "walk_frames");
    ASSERT_EQ(Get(own, "tracks").Length(), 1);
    // Since no table holds this sequence, being a root is what keeps the collector from taking it
    // while the sprite uses it.
    EXPECT_TRUE(GC_IsRoot(own)) << "the sprite keeps it alive";
    EXPECT_EQ(SequenceManager::FindByName("walk_frames"), -1) << "not in the sequence table";
    std::vector<int32_t> ids;
    SequenceManager::GetIds(ids);
    // Only "other" is listed, and with id 0: the sprite's sequence did not use up an id, although
    // a sprite comes first in the manifest.
    EXPECT_EQ(ids, (std::vector<int32_t>{0}));
    // The sprite lets it go with the game data.
    data.Finalise();
    EXPECT_FALSE(GC_IsRoot(own));
}

}  // namespace

namespace {

// Instance tracks name objects directly and through the sequences their sequence tracks play; a
// sequence that plays itself stops the walk with one console line.
TEST_F(SequenceChunk, SequenceGetObjectsListsEachObjectOnceThroughNestedSequences) {
    const auto instances = [](const char* objects) {
        return std::string(R"({"type": "InstanceTrack", "name": "i", "keyframes": [)") + objects + "]}";
    };
    // Makes a track with a single key that plays the sequence at the given list position; the ids
    // used below therefore depend on the order of the manifest.
    const auto plays = [](int sequence) {
        return R"({"type": "SequenceTrack", "name": "s", "keyframes": [{"frame": 0, "channels": [{"channel": 0, "sequence": )" +
               std::to_string(sequence) + "}]}]}";
    };
    // The ids are 0 outer, 1 inner, 2 empty and 3 self. For outer, the group gives 2, then the
    // track playing inner gives 4 and 7, and last the instance track gives 4, which is already
    // listed, and -1, which names no object. The result is 2, 4, 7.
    data.Load(R"(, "sequences": [
        {"name": "outer", "tracks": [)" + instances(R"({"frame": 0, "channels": [{"channel": 0, "objectIndex": 4}]},
                                                       {"frame": 5, "channels": [{"channel": 0, "objectIndex": -1}]})") +
              ", " + plays(1) + R"(, {"type": "GroupTrack", "name": "g", "tracks": [)" +
              instances(R"({"frame": 0, "channels": [{"channel": 0, "objectIndex": 2}]})") + R"(]}]},
        {"name": "inner", "tracks": [)" + instances(R"({"frame": 0, "channels": [{"channel": 0, "objectIndex": 4}]},
                                                       {"frame": 1, "channels": [{"channel": 0, "objectIndex": 7}]})") + R"(]},
        {"name": "empty"},
        {"name": "self", "tracks": [)" + plays(3) + ", " + plays(3) + ", " +
              instances(R"({"frame": 0, "channels": [{"channel": 0, "objectIndex": 1}]})") + R"(]}])");
    const auto objects = [](double sequence) {
        restest::Call c = CallBuiltin("sequence_get_objects", {restest::Ref(0x1000009, int32_t(sequence))});
        std::vector<int64_t> out;
        // The value -100 stands for "not an array", so that a failed call cannot pass for an empty
        // list.
        if (RValue_Kind(c.value.get()) != KIND_ARRAY) return std::vector<int64_t>{-100};
        for (int32_t k = 0; k < c.value->arr->length; ++k) {
            const RValue& e = c.value->arr->elements[k];
            EXPECT_EQ(RValue_Kind(&e), KIND_REF);
            // A reference holds its type in the high 32 bits and the index in the low 32, which
            // are cut out and made signed below.
            EXPECT_EQ(uint64_t(e.i64) >> 32, 0x1000000u) << "object references";
            out.push_back(int32_t(uint32_t(e.i64)));
        }
        return out;
    };
    // Track lists run in reverse file order: the group first, then the sequence track, then the keys.
    EXPECT_EQ(objects(0), (std::vector<int64_t>{2, 4, 7}));
    // A sequence without tracks gives an empty array and not -1, which is kept for a sequence that
    // does not exist.
    EXPECT_EQ(objects(2), (std::vector<int64_t>{}));
    vhtest::ConsoleCapture console;
    // The loop does not spoil the answer: the object on the sequence's own instance track is still
    // found.
    EXPECT_EQ(objects(3), (std::vector<int64_t>{1}));
    const std::vector<std::string> lines = console.Taken();
    // Two tracks of this sequence play it again, yet the message must appear once for the whole
    // call and not once per track.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("play themselves") != std::string::npos; }),
              1);
    // A number that matches no sequence gives -1 without an error, while a missing argument is an
    // error.
    const restest::Call missing = CallBuiltin("sequence_get_objects", {Num(99)});
    EXPECT_EQ(missing.Real(), -1);
    EXPECT_EQ(missing.error, "");
    EXPECT_EQ(CallBuiltin("sequence_get_objects", {}).error, "sequence_get_objects() - wrong number of arguments");
}

}  // namespace
}  // namespace VH_UNITY_ID
