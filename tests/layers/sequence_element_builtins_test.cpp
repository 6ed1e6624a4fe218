// The sequence-element built-ins on a started room. No sequence plays in this runner yet, so the
// room data's sequence element has no instance: the transform is the element's, the playback
// built-ins answer their defaults.
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// Built-ins are called by name on the sequence element that the room data places in the Props
// layer, and their results, errors and console text are compared. The room is started before each
// test, and Intro and Sprite search the running room again at each call. The sprite's id stands
// for an element that exists but has the wrong kind. The tests cover the transform, which works
// without a sequence instance, then playback, which needs one, and last creation, lookup and
// removal.
struct SequenceElementBuiltins : LayerBuiltins {
    void SetUp() override { Start(); }
    SequenceElement* Intro() { return static_cast<SequenceElement*>(OfKind("Props", eLayerElement_Sequence)); }
    double Sprite() { return OfKind("Props", eLayerElement_Sprite)->id; }
};

TEST_F(SequenceElementBuiltins, TransformSettersMarkWhatChanged) {
    SequenceElement* intro = Intro();
    ASSERT_EQ(intro->kind, eLayerElement_Sequence);
    struct Case {
        const char* setter;
        const char* getter;
        double value;
        // The exact change mask the setter must leave: x and y share one bit, the two scales share
        // another, and the angle has its own.
        uint64_t bit;
    } cases[] = {
        {"layer_sequence_x", "layer_sequence_get_x", 100, 0x4000},
        {"layer_sequence_y", "layer_sequence_get_y", 50, 0x4000},
        {"layer_sequence_angle", "layer_sequence_get_angle", 45, 0x100},
        {"layer_sequence_xscale", "layer_sequence_get_xscale", 2, 0x8000},
        {"layer_sequence_yscale", "layer_sequence_get_yscale", -1, 0x8000},
    };
    for (const Case& c : cases) {
        // Cleared for each row because neighbouring rows share bits. After x has set 0x4000, a y
        // setter that marked nothing would still pass.
        intro->changes = 0;
        // The setter answers -1 on success too, so only the change mask and the getter show that
        // the value arrived.
        EXPECT_EQ(Real(c.setter, {N(intro->id), N(c.value)}), -1) << c.setter;
        EXPECT_EQ(intro->changes, c.bit) << c.setter;
        EXPECT_EQ(Real(c.getter, {N(intro->id)}), c.value) << c.getter;
        // With an element of another kind the setter writes a message to the console, while the
        // getter answers -1.
        const Called wrong = Call(c.setter, {N(Sprite()), N(0)});
        EXPECT_EQ(wrong.console, std::string(c.setter) + "() - invalid sequence element specified") << c.setter;
        EXPECT_EQ(Real(c.getter, {N(Sprite())}), -1) << c.getter;
    }
}

TEST_F(SequenceElementBuiltins, PlaybackWaitsForAnInstance) {
    const double id = Intro()->id;
    struct Case {
        const char* name;
        std::vector<double> args;
        // The head direction answers 1 where the other rows answer -1, so a caller cannot use -1
        // as a common sign that no instance exists.
        double result;
    } cases[] = {
        {"layer_sequence_get_headpos", {id}, -1}, {"layer_sequence_get_headdir", {id}, 1},
        {"layer_sequence_is_paused", {id}, -1},   {"layer_sequence_is_finished", {id}, -1},
        {"layer_sequence_get_speedscale", {id}, -1}, {"layer_sequence_get_length", {id}, -1},
        {"layer_sequence_get_instance", {id}, -1}, {"layer_sequence_get_sequence", {id}, -1},
        {"layer_sequence_headpos", {id, 5}, -1},  {"layer_sequence_play", {id}, -1},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(N(a));
        const Called r = Call(c.name, args);
        EXPECT_EQ(r.Real(), c.result) << c.name;
        // The defaults come back without an error being raised.
        EXPECT_EQ(r.error, "") << c.name;
    }
    EXPECT_EQ(Intro()->changes, 0u);  // no instance: the head did not move
    // The argument count is checked even though the element has no instance: one value where two
    // are needed is an error.
    EXPECT_EQ(Call("layer_sequence_headpos", {N(id)}).error, "layer_sequence_headpos() - wrong number of arguments");
    const Called exists = Call("sequence_instance_exists", {N(0)});
    // The result is a true boolean value, not a number, so the kind is checked apart from the
    // value.
    EXPECT_EQ(exists.Kind(), uint32_t(KIND_BOOL));
    EXPECT_EQ(exists.Real(), 0);
}

TEST_F(SequenceElementBuiltins, CreateExistsAndDestroy) {
    // The layer is found here, so the missing sequence is what gets reported. Both messages are
    // compared whole, and this one ends in a line break while the next does not.
    EXPECT_EQ(Call("layer_sequence_create", {S("props"), N(0), N(0), N(0)}).error,
              "layer_sequence_create() - couldn't find specified sequence\n");
    EXPECT_EQ(Call("layer_sequence_create", {S("nowhere"), N(0), N(0), N(0)}).error,
              "layer_sequence_create() - could not find specified layer in current room");
    const double id = Intro()->id;
    EXPECT_EQ(Real("layer_sequence_exists", {S("props"), N(id)}), 1);
    // An element in the right layer but of another kind does not count as a sequence.
    EXPECT_EQ(Real("layer_sequence_exists", {S("props"), N(Sprite())}), 0);
    const Called undefined = Call("layer_sequence_exists", {S("props"), Undefined()});
    EXPECT_EQ(undefined.Real(), 0);
    EXPECT_EQ(undefined.error, "");
    // The id is copied out first, because the element is gone after the destroy call.
    const double background = Named("background")->firstElement->id;
    // Destroying does not check the kind: given a background's id, it removes the background. The
    // -1 is no sign of failure, as the next line shows.
    EXPECT_EQ(Real("layer_sequence_destroy", {N(background)}), -1);
    EXPECT_EQ(RoomLayerManager::GetElementFromID(Current(), int32_t(background)), nullptr);
    Call("layer_sequence_destroy", {N(id)});
    EXPECT_EQ(Real("layer_sequence_exists", {S("props"), N(id)}), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
