// Rollback input: definitions from a struct, the local devices packed through SDL events into the
// frame inputs a back end hands out, and the struct game code reads back.
#include <gtest/gtest.h>

#include "runner/builtins/array_storage.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/shell/window_to_room.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using namespace rollbacktest;

// Fixture for the input tests. Definition builds the struct that declares the inputs, devices
// queues key and mouse events, Frame turns them into one stored frame, and Member reads the
// resulting struct. The inputs must be defined before the first Frame call.
struct RollbackInput : RollbackRoom {
    // Player 0's input for the next frame: the captured local input, as a back end hands it out.
    void Frame(int32_t players = 1) {
        // Stepping comes first: queued SDL events reach the input state only here, and the capture
        // below reads that state.
        devices.Step();
        // Setting up only on a changed player count lets consecutive frames in a test follow one
        // another, which the pressed and released checks depend on.
        if (Rollback_InputPlayerCount() != players) Rollback_SetupPlayerInputs(players);
        InputBlock& local = Rollback_CaptureLocalInput();
        // The local bytes land at the start of the frame inputs, which is player 0's part; other
        // players' bytes are not written. std::copy does not grow its target, so the frame inputs
        // must already have room for them.
        std::copy(local.bytes.begin(), local.bytes.end(), Rollback_FrameInputs().bytes.begin());
        Rollback_StoreFrameInputs();
    }
    double Member(QBObjectBase* o, const char* name) {
        // A missing member fails the test and yields -99, a number no test here expects, instead
        // of dereferencing null. The value is read as a real without conversion.
        RValue* v = o->FindMember(name);
        EXPECT_NE(v, nullptr) << name;
        return v ? v->real : -99;
    }
    QBObjectBase* Definition(std::vector<std::pair<const char*, std::vector<double>>> members) {
        QBObjectBase* o = ObjectPool_NewStruct();
        for (auto& [name, codes] : members) {
            RValue v{};
            // One code becomes a plain real; none or several become an array. So {"jump", {32}}
            // stores 32, {"left", {37, 65}} stores a two-element array and {"mode", {}} stores an
            // empty one.
            if (codes.size() == 1) {
                v = N(codes[0]);
            } else {
                v.kind = KIND_ARRAY;
                v.arr = RValueArray::Create();
                Array_Resize(v.arr, int32_t(codes.size()));
                for (size_t k = 0; k < codes.size(); ++k) v.arr->elements[k] = N(codes[k]);
            }
            o->SetMemberValue(name, &v, 0);
            // The local value is released only after the member has been set from it; the other
            // order would pass on a destroyed array.
            RValue_Destroy(&v);
        }
        return o;
    }
    Devices devices;
};

TEST_F(RollbackInput, TheDefaultSetIsTwoBytesWithSpaceFirstAndZLast) {
    Rollback_DefineDefaultInput();
    // Twelve inputs of one bit each round up to two bytes.
    EXPECT_EQ(Rollback_InputSize(), 2);
    std::vector<std::string> order;
    for (const InputDefinition& d : Rollback_InputDefinitions()) order.push_back(d.name);
    // The order is ascending by key code: space is 32, the arrows 37 to 40, and the letters start
    // at 65.
    EXPECT_EQ(order, (std::vector<std::string>{"space", "left", "up", "right", "down", "a", "c", "d", "s", "w", "x", "z"}));

    devices.Key(SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_EQ(Rollback_FrameInputs().bytes, (std::vector<uint8_t>{0x01, 0x00}));
    devices.Key(SDL_SCANCODE_SPACE, false);
    devices.Key(SDL_SCANCODE_Z, true);
    Frame();
    // Z is the last of the twelve, so it has bit 11: byte 1, bit 3, which is 0x08. Space has bit 0
    // of byte 0.
    EXPECT_EQ(Rollback_FrameInputs().bytes, (std::vector<uint8_t>{0x00, 0x08}));
    // A second call keeps the set that exists.
    Rollback_DefineDefaultInput();
    EXPECT_EQ(Rollback_InputDefinitions().size(), 12u);
}

TEST_F(RollbackInput, ADefinitionStructSortsItsCodesAndSharesANameAcrossKeys) {
    vhtest::ConsoleCapture console;
    Rollback_DefineInput(Definition({{"left", {37, 65}}, {"jump", {32}}}));
    EXPECT_EQ(console.Text(),
              "Pushing 'left' with keycode '37' to input definition, size 1 bits.\n"
              "Pushing 'left' with keycode '65' to input definition, size 2 bits.\n"
              "Pushing 'jump' with keycode '32' to input definition, size 3 bits.\n");
    // Both keys of "left" take a bit of their own, so the set is three bits, rounded up to one
    // byte.
    EXPECT_EQ(Rollback_InputSize(), 1);
    std::vector<int32_t> codes;
    for (const InputDefinition& d : Rollback_InputDefinitions()) codes.push_back(d.code);
    // The codes were pushed as 37, 65, 32 but are kept in ascending order.
    EXPECT_EQ(codes, (std::vector<int32_t>{32, 37, 65}));

    // Each key alone must set "left". It is released and a frame is run before the next one, so a
    // key still held cannot make the second pass succeed.
    for (SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_LEFT}) {
        devices.Key(key, true);
        Frame();
        QBObjectBase* in = Rollback_GetInputStruct(0, false);
        EXPECT_EQ(Member(in, "left"), 1) << key;
        EXPECT_EQ(Member(in, "jump"), 0);
        devices.Key(key, false);
        Frame();
        EXPECT_EQ(Member(Rollback_GetInputStruct(0, false), "left"), 0) << key;
    }
}

TEST_F(RollbackInput, PressedAndReleasedComeFromThePreviousFrame) {
    Rollback_DefineDefaultInput();
    struct Expect {
        bool down;
        // Space is down for two frames, then up for two. Pressed is 1 only in the first frame and
        // released only in the third, where the held state differs from the frame before.
        double held, pressed, released;
    } frames[] = {{true, 1, 1, 0}, {true, 1, 0, 0}, {false, 0, 0, 1}, {false, 0, 0, 0}};
    for (const Expect& e : frames) {
        devices.Key(SDL_SCANCODE_SPACE, e.down);
        Frame();
        QBObjectBase* in = Rollback_GetInputStruct(0, false);
        EXPECT_EQ(Member(in, "space"), e.held);
        EXPECT_EQ(Member(in, "space_pressed"), e.pressed);
        EXPECT_EQ(Member(in, "space_released"), e.released);
    }
}

TEST_F(RollbackInput, PointerFieldsReadBackAsCaptured) {
    Rollback_DefineInput(Definition({{"mx", {0xA000}}, {"wx", {0xA002}}, {"fire", {1}}}));
    // The fields add up to 47 bits; adding 7 before the integer division rounds up, so 54 / 8
    // gives 6 bytes.
    EXPECT_EQ(Rollback_InputSize(), (32 + 14 + 1 + 7) / 8);
    // An 800 x 480 window around the 640 x 480 room: 80-pixel margins either side.
    Window_SetSizesForTest(640, 480, 800, 480);
    // Window x 40 lies inside the 80-pixel left margin, so the room position is 40 - 80 = -40.
    // This checks that a negative position survives packing.
    devices.MouseTo(40, 30);
    Frame();
    int roomX = 0, roomY = 0;
    Window_ToRoom(IO_DeviceMouseX(0), 0, &roomX, &roomY);
    EXPECT_EQ(roomX, -40);
    QBObjectBase* in = Rollback_GetInputStruct(0, false);
    EXPECT_EQ(Member(in, "mx"), roomX);
    devices.MouseTo(300, 30);
    Frame();
    // "wx" gives the window position, 300, without taking off the margin.
    EXPECT_EQ(Member(Rollback_GetInputStruct(0, false), "wx"), 300);
    // The sizes are set outside the fixture, so they are put back to zero before the next test.
    Window_SetSizesForTest(0, 0, 0, 0);
}

TEST_F(RollbackInput, MockDefinitionsReadTheLocalKeysForAnotherPlayer) {
    Rollback_DefineDefaultInput();
    // The mock set ties "left" to 65, the A key, while the default set has it on 37.
    Rollback_DefineMockInput(1, Definition({{"left", {65}}}));
    devices.Key(SDL_SCANCODE_A, true);
    Frame(2);
    // Frame fills only player 0's bytes, so player 1 sees the held key only when the second
    // argument asks for the mock input.
    EXPECT_EQ(Member(Rollback_GetInputStruct(1, true), "left"), 1);
    EXPECT_EQ(Member(Rollback_GetInputStruct(1, false), "left"), 0);
}

TEST_F(RollbackInput, Refusals) {
    Rollback_DefineDefaultInput();
    Rollback_SetupPlayerInputs(2);
    // A code may appear once in the whole definition, even under different names.
    EXPECT_EQ(vhtest::Reported([&] { Rollback_DefineInput(Definition({{"jump", {32}}, {"fire", {32}}})); }),
              "Input definition contains constant 32 twice which is not allowed.");
    // An empty array beside a name that has codes raises no error.
    EXPECT_EQ(vhtest::Reported([&] { Rollback_DefineInput(Definition({{"jump", {32, 40}}, {"mode", {}}})); }), "");
    QBObjectBase* text = ObjectPool_NewStruct();
    text->SetMemberString("jump", "space", 0);
    EXPECT_EQ(vhtest::Reported([&] { Rollback_DefineInput(text); }),
              "Input definition with label jump is not a real value or array of reals.");
    Rollback_DefineDefaultInput();
    // The count is read here because the call above keeps a set that already exists, so it need
    // not be twelve.
    const auto before = Rollback_InputDefinitions().size();
    EXPECT_EQ(vhtest::Reported([&] { Rollback_DefineInput(ObjectPool_NewStruct()); }), "Empty input definition.");
    EXPECT_EQ(Rollback_InputDefinitions().size(), before);
    EXPECT_EQ(vhtest::Reported([&] { Rollback_DefineMockInput(3, ObjectPool_NewStruct()); }),
              "Empty mock input definition for player_id 3.");
    QBObjectBase* empty = nullptr;
    // An id outside the two players set up raises the error and still returns a struct, one with
    // no members, so the caller gets no null.
    EXPECT_EQ(vhtest::Reported([&] { empty = Rollback_GetInputStruct(5, false); }), "Input player_id 5 is out of range.");
    EXPECT_EQ(empty->MemberCount(), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
