// Track and key properties as game code reads and writes them: names, refused writes, keyframe lists
// and the curves of real and colour keys.
#include <gtest/gtest.h>

#include "runner/core/rvalue_string.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/track_keys.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace seqtest;

namespace {

class TrackProperties : public SequenceCurveTest {};

// Each refused write here must leave the earlier state readable, so every refusal is paired with a
// read or an error text.
TEST_F(TrackProperties, NamesKeyframeListsAndInterpolationRefuseWhatTheyCannotHold) {
    QBObjectBase* track = Made("sequence_track_new", 3);
    Read name = Get(track, "name");
    ASSERT_EQ(RValue_Kind(name.value.get()), uint32_t(KIND_STRING));
    EXPECT_STREQ(RValueString_Text(name.value->str), "");
    // The match ignores case but takes the text as spelled: IMAGE_ANGLE gives 8, while a space in
    // place of the underscore matches nothing and puts the subtype back to 0.
    Set(track, "name", restest::Value("IMAGE_ANGLE"));
    EXPECT_EQ(Get(track, "subType").Real(), 8);
    Set(track, "name", restest::Value("image angle"));
    EXPECT_EQ(Get(track, "subType").Real(), 0);

    vhtest::ConsoleCapture console;
    Set(track, "interpolation", Num(1));
    // An out-of-range write returns no error. It only prints a console line, and the 1 written
    // just before stays in place.
    EXPECT_EQ(Set(track, "interpolation", Num(-1)), "");
    EXPECT_EQ(console.Text(), "Trying to set interpolation property of track to out-of-bounds value -1.000000\n");
    EXPECT_EQ(Get(track, "interpolation").Real(), 1);

    ASSERT_EQ(Set(track, "keyframes",
                  Array({Obj(Made("sequence_keyframe_new", 3)), Obj(Made("sequence_keyframe_new", 3))})),
              "");
    EXPECT_EQ(Get(track, "keyframes", 9).error, "trying to access index 9 from an array with 2 elements");

    QBObjectBase* group = Made("sequence_track_new", 11);
    // A track of type 11 offers no keyframe list: reading it gives -1, and even an empty array is
    // refused.
    EXPECT_EQ(Get(group, "keyframes").Real(), -1);
    EXPECT_EQ(Set(group, "keyframes", Array({})), "Track data is corrupted");
}

TEST_F(TrackProperties, AKeyNamesATableCurveByItsIdAndLosesItToAValueOrColour) {
    QBObjectBase* curve = CallBuiltin("animcurve_create", {}).value->obj;
    QBObjectBase* real = Made("sequence_keyframedata_new", 3);
    ASSERT_EQ(Set(real, "curve", Obj(curve)), "");
    EXPECT_EQ(Get(real, "curve").Object(), curve);
    // Named by id, not kept: once the curve leaves the table the key names nothing.
    ASSERT_EQ(CallBuiltin("animcurve_destroy", {Obj(curve)}).error, "");
    EXPECT_EQ(Get(real, "curve").Real(), -1);

    QBObjectBase* kept = CallBuiltin("animcurve_create", {}).value->obj;
    // A curve may also be given by number, which must be the index of a curve in the table. A
    // number that names none is an error, while the index of kept reads back as the curve object
    // itself.
    EXPECT_EQ(Set(real, "curve", Num(5)), "Invalid curve passed to curve property of keyframe channel");
    ASSERT_EQ(Set(real, "curve", Num(static_cast<CAnimCurve*>(kept)->index)), "");
    EXPECT_EQ(Get(real, "curve").Object(), kept);
    Set(real, "value", Num(2));
    EXPECT_EQ(Get(real, "curve").Real(), -1);
    EXPECT_EQ(Get(real, "value").Real(), 2);

    QBObjectBase* colour = Made("sequence_keyframedata_new", 4);
    ASSERT_EQ(Set(colour, "curve", Obj(kept)), "");
    // The array runs alpha, red, green, blue, but red is packed in the lowest byte. {1, 1, 0, 0}
    // therefore becomes 0xFF0000FF.
    Set(colour, "colour", Array({Num(1), Num(1), Num(0), Num(0)}));
    EXPECT_EQ(static_cast<CColorTrackKey*>(colour)->value, 0xFF0000FFu);
    EXPECT_EQ(Get(colour, "curve").Real(), -1);

    QBObjectBase* audio = Made("sequence_keyframedata_new", 2);
    // A new audio key starts at -1, not at sound 0.
    EXPECT_EQ(Get(audio, "soundIndex").Real(), -1);
}

}  // namespace
}  // namespace VH_UNITY_ID
