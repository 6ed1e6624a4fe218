// A sequence's eleven properties as game code reads and writes them: defaults, refused values,
// index rules, the event keyframe lists and the track list.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/core/rvalue_string.h"
#include "runner/sequences/sequence.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

// Drives a sequence object the way game code does: each test makes a new sequence, writes
// properties through Set, then reads them back through Get. Set returns the script error as text,
// so an empty string means no error was raised, even when the value was refused or ignored. For
// that reason the tests pair a write with a later read, which shows what was really stored. Track
// and keyframe lists are written as whole arrays, and the tests also follow the links between the
// track objects.
class SequenceProperties : public SequenceTest {};

TEST_F(SequenceProperties, ANewSequenceReadsItsDefaultsAndEventMembers) {
    QBObjectBase* s = NewSequence();
    ASSERT_NE(s, nullptr);
    struct {
        const char* name;
        double value;
    } scalars[] = {{"loopmode", 0}, {"playbackSpeed", 30}, {"playbackSpeedType", 0}, {"length", 0},
                   {"xorigin", 0},  {"yorigin", 0},        {"volume", 1}};
    for (const auto& c : scalars) EXPECT_EQ(Get(s, c.name).Real(), c.value) << c.name;
    for (const char* list : {"messageEventKeyframes", "momentKeyframes", "tracks"}) EXPECT_EQ(Get(s, list).Length(), 0) << list;
    // The result stays in a local because the text is read from its value two statements later.
    // The kind is asserted first, since the str member means something only for a string.
    Read name = Get(s, "name");
    ASSERT_EQ(RValue_Kind(name.value.get()), uint32_t(KIND_STRING));
    EXPECT_STREQ(RValueString_Text(name.value->str), "");
    for (const char* event : {"event_create", "event_destroy", "event_clean_up", "event_step", "event_step_begin",
                              "event_step_end", "event_async_system", "event_broadcast_message"})
        EXPECT_EQ(Get(s, event).Real(), -1) << event;
}

TEST_F(SequenceProperties, OutOfRangeChoicesArePrintedAndNotStored) {
    QBObjectBase* s = NewSequence();
    // The capture has to exist before the first write, because a refused choice is reported only
    // on the console and Set still returns an empty string.
    vhtest::ConsoleCapture console;
    EXPECT_EQ(Set(s, "loopmode", Num(3)), "");
    EXPECT_TRUE(console.Contains("Trying to set loopmode property of sequence to out-of-bounds value 3.000000\n"));
    EXPECT_EQ(Set(s, "loopmode", Num(-1)), "");
    EXPECT_TRUE(console.Contains("out-of-bounds value -1.000000\n"));
    EXPECT_EQ(Get(s, "loopmode").Real(), 0);
    Set(s, "loopmode", Num(2));
    EXPECT_EQ(Get(s, "loopmode").Real(), 2);
    // The refused 2 leaves the default 0 in place; clamping to a nearest lower choice of 1 would
    // show up in the read below.
    Set(s, "playbackSpeedType", Num(2));
    EXPECT_TRUE(console.Contains("Trying to set playbackSpeedType property of sequence to out-of-bounds value 2.000000\n"));
    EXPECT_EQ(Get(s, "playbackSpeedType").Real(), 0);
}

TEST_F(SequenceProperties, LengthAndVolumeAreClampedAtZero) {
    QBObjectBase* s = NewSequence();
    // The rows run in order on one sequence. Volume starts at 1, so reading 0 after writing -1
    // proves the value was clamped and not refused. The xorigin row shows that negative values are
    // kept where no clamp applies.
    struct {
        const char* name;
        double written, read;
    } cases[] = {{"length", -5, 0}, {"length", 12.5, 12.5}, {"volume", -1, 0}, {"volume", 0.5, 0.5},
                 {"playbackSpeed", 60, 60}, {"xorigin", -3, -3}};
    for (const auto& c : cases) {
        Set(s, c.name, Num(c.written));
        EXPECT_EQ(Get(s, c.name).Real(), c.read) << c.name << " " << c.written;
    }
    // NaN compares false with everything, so the outcome depends on how each clamp is written: a
    // test like v > 0 ? v : 0 gives 0, while v < 0 ? 0 : v lets NaN through. Volume held 0.5 and
    // length 12.5 before these writes, so both reads reflect the NaN write. Rewriting either clamp
    // the other way round changes what games read.
    Set(s, "volume", Num(NAN));
    EXPECT_EQ(Get(s, "volume").Real(), 0);
    Set(s, "length", Num(NAN));
    EXPECT_TRUE(std::isnan(Get(s, "length").Real()));
}

TEST_F(SequenceProperties, ScalarsRefuseAnIndexAndTheTrackListChecksIt) {
    QBObjectBase* s = NewSequence();
    EXPECT_EQ(Get(s, "name", 0).error, "trying to index a property which is not an array");
    EXPECT_EQ(Set(s, "volume", Num(0.25), 1), "trying to index a property which is not an array");
    EXPECT_EQ(Get(s, "volume").Real(), 1);
    QBObjectBase* a = Made("sequence_track_new", 1);
    QBObjectBase* b = Made("sequence_track_new", 3);
    ASSERT_EQ(Set(s, "tracks", Array({Obj(a), Obj(b)})), "");
    EXPECT_EQ(Get(s, "tracks", 7).error, "trying to access index 7 from an array with 2 elements");
    // A negative index gets the same range error as one past the end; it does not count from the
    // back.
    EXPECT_EQ(Get(s, "tracks", -1).error, "trying to access index -1 from an array with 2 elements");
    EXPECT_EQ(Get(s, "tracks", 0).Object(), b);
}

TEST_F(SequenceProperties, TheTrackListReadsBackReversedAndKeepsItsOldListOnABadEntry) {
    QBObjectBase* s = NewSequence();
    QBObjectBase* a = Made("sequence_track_new", 1);
    QBObjectBase* b = Made("sequence_track_new", 2);
    ASSERT_EQ(Set(s, "tracks", Array({Obj(a), Obj(b)})), "");
    EXPECT_EQ(Get(s, "tracks").Objects(), (std::vector<QBObjectBase*>{b, a}));
    // Entry numbers start at 0, so entry 1 is the number 5. The valid track before it must not be
    // linked either: all entries have to be checked before the old list is touched.
    EXPECT_EQ(Set(s, "tracks", Array({Obj(a), Num(5)})), "Entry 1 in array passed to tracks property is not a track");
    EXPECT_EQ(Get(s, "tracks").Objects(), (std::vector<QBObjectBase*>{b, a}));
    EXPECT_EQ(Set(s, "tracks", Array({Obj(a)}), 0), "Can't currently set an individual element of the tracks property");
    EXPECT_EQ(Set(s, "tracks", Num(4)), "");  // not an array: nothing changes
    EXPECT_EQ(Get(s, "tracks").Length(), 2);
}

// Linking each entry at the front would make [x, y, x] a circle (x.next = y, y.next = x).
TEST_F(SequenceProperties, ATrackNamedTwiceIsLinkedOnceSoTheListEnds) {
    QBObjectBase* s = NewSequence();
    QBObjectBase* x = Made("sequence_track_new", 1);
    QBObjectBase* y = Made("sequence_track_new", 1);
    ASSERT_EQ(Set(s, "tracks", Array({Obj(x), Obj(y), Obj(x)})), "");
    EXPECT_EQ(Get(s, "tracks").Objects(), (std::vector<QBObjectBase*>{y, x}));
    // Set walks over the array, but these checks look at the links themselves. With [x, y, x] the
    // list is y then x, so x must end it with a null next and y must start it with a null
    // previous.
    auto* seq = static_cast<CSequence*>(s);
    EXPECT_EQ(seq->tracks.last->next, nullptr);
    EXPECT_EQ(seq->tracks.first->previous, nullptr);

    // A track's own list keeps the order given, unlike the sequence's reversed one: [x, y, x, y]
    // reads back as x, y. Both tracks are still in the sequence's list when they are handed over,
    // so their old links must be replaced, leaving y last and x with the group as parent.
    QBObjectBase* group = Made("sequence_track_new", 11);
    ASSERT_EQ(Set(group, "tracks", Array({Obj(x), Obj(y), Obj(x), Obj(y)})), "");
    EXPECT_EQ(Get(group, "tracks").Objects(), (std::vector<QBObjectBase*>{x, y}));
    EXPECT_EQ(static_cast<CSequenceBaseTrack*>(y)->next, nullptr);
    EXPECT_EQ(static_cast<CSequenceBaseTrack*>(x)->parent, group);
}

TEST_F(SequenceProperties, EventKeyframeListsTakeOnlyWholeArraysOfKeyframes) {
    QBObjectBase* s = NewSequence();
    QBObjectBase* message = Made("sequence_keyframe_new", 15);
    ASSERT_NE(message, nullptr);
    for (const char* list : {"messageEventKeyframes", "momentKeyframes"}) {
        SCOPED_TRACE(list);
        // A failed ASSERT leaves the whole test, so the second list would not be tried; the trace
        // above names the list that failed.
        ASSERT_EQ(Set(s, list, Array({Obj(message)})), "");
        EXPECT_EQ(Get(s, list).Objects(), (std::vector<QBObjectBase*>{message}));
        EXPECT_EQ(Set(s, list, Array({Num(5)})), "Invalid value found in keyframe array passed to keyframes property");
        // The index is refused even with an empty array as the value, so this write must not clear
        // the list.
        EXPECT_EQ(Set(s, list, Array({}), 0), "Can't currently set an individual element of the keyframes property");
        EXPECT_EQ(Get(s, list).Objects(), (std::vector<QBObjectBase*>{message}));
        // Unlike tracks, these lists can't be read by element: index 0 is refused although the
        // list holds one keyframe.
        EXPECT_EQ(Get(s, list, 0).error, "trying to index a property which is not an array");
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
