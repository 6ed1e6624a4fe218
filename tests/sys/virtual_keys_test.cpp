// Virtual keys as a game uses them: made and dropped through the call gate, hit by SDL fingers and
// the mouse drained by the window's message pump and latched by the step's input phase, read back
// through the key built-ins; and the table's saved-game block.
#include <gtest/gtest.h>

#include "runner/core/buffers/ibuffer.h"
#include "runner/input/interaction_builtins.h"
#include "runner/draw/virtual_key_draw.h"
#include "runner/input/virtual_key_table.h"
#include "runner/shell/main_loop.h"
#include "runner/sys/gui_builtins.h"
#include "runner/sys/gui_settings.h"
#include "tests/shell/sdl_input.h"
#include "tests/support/reported.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {

constexpr int kA = 'A';

// Drives the whole path from SDL events to the key built-ins. A test queues fingers or mouse
// events, calls Step to have them processed, and then reads the key state with Key.
class VirtualKeys : public systest::SystemRowsTest {
protected:
    void SetUp() override {
        SystemRowsTest::SetUp();
        // This must follow the base SetUp, which empties the built-in table and would drop these
        // rows.
        InteractionFunctions_Register();
        ASSERT_TRUE(Platform_InitVideo());
        // Events left in SDL's queue by an earlier test would otherwise be taken for input of this
        // one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Restart();
    }
    void TearDown() override {
        Restart();
        SystemRowsTest::TearDown();
    }
    static void Restart() { sdlinput::Restart(); }
    static void Step() { sdlinput::Step(); }
    static void Finger(bool down, SDL_FingerID id) { sdlinput::Finger(down, id); }
    static void Mouse(bool down, int x, int y) {
        // The move comes first so that the button event happens at the new position.
        sdlinput::MouseTo(x, y);
        sdlinput::LeftButton(down);
    }
    static double Number(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        const double value = r.real;
        // The number is copied out before the result is released, because Call leaves the release
        // to its caller.
        RValue_Release(&r);
        return value;
    }
    static double Add(int x, int y, int w, int h, int key) {
        return Number("virtual_key_add", {Num(x), Num(y), Num(w), Num(h), Num(key)});
    }
    struct Seen {
        bool held, pressed, released;
        bool operator==(const Seen&) const = default;
    };
    static Seen Key(int key) {
        return {Number("keyboard_check", {Num(key)}) != 0, Number("keyboard_check_pressed", {Num(key)}) != 0,
                Number("keyboard_check_released", {Num(key)}) != 0};
    }
    static RValue Num(double v) {
        RValue r{};
        r.kind = KIND_NUMBER;
        r.real = v;
        return r;
    }
};

TEST_F(VirtualKeys, AHeldFingerPressesOnceHoldsAndReleasesInTheNextFrame) {
    EXPECT_EQ(Add(0, 0, 100, 50, kA), 1);
    Finger(true, 1);
    Finger(true, 2);  // a second finger in the same key is the same hit
    Step();
    // The pressed edge shows only in the first step. After that the key is just held, and the
    // released edge waits until the last finger inside has gone up.
    EXPECT_EQ(Key(kA), (Seen{true, true, false}));
    for (int frame = 0; frame < 2; ++frame) {
        Step();
        EXPECT_EQ(Key(kA), (Seen{true, false, false})) << frame;
    }
    Finger(false, 1);
    Step();
    EXPECT_EQ(Key(kA), (Seen{true, false, false})) << "one finger still inside";
    Finger(false, 2);
    Step();
    EXPECT_EQ(Key(kA), (Seen{false, false, true}));
    Step();
    EXPECT_EQ(Key(kA), (Seen{false, false, false}));
}

TEST_F(VirtualKeys, TheMouseHitsThroughItsPointerSlot) {
    EXPECT_EQ(Add(10, 10, 20, 20, kA), 1);
    // The key spans 10 to 30 on both axes, so (15, 25) is inside.
    Mouse(true, 15, 25);
    Step();
    EXPECT_EQ(Key(kA), (Seen{true, true, false}));
    Mouse(false, 15, 25);
    Step();
    Step();
    EXPECT_FALSE(Key(kA).held);
}

TEST_F(VirtualKeys, PointersAreMappedIntoGuiCoordinates) {
    ASSERT_EQ(Run_Hooks().drawVirtualKeys, &Draw_VirtualKeys) << "the drawing area installs the GUI inverse";
    GuiFunctions_Register();
    // The window is twice the GUI size, so positions are halved. Window point 15 would hit the key
    // if it were left unmapped and 50 would miss it; with the mapping it is the other way round,
    // so both presses prove the conversion.
    Window_SetSizesForTest(200, 100, 200, 100);
    Number("display_set_gui_size", {Num(100), Num(50)});
    EXPECT_EQ(Add(10, 10, 20, 20, kA), 1);
    Mouse(true, 15, 15);  // GUI (7, 7): outside
    Step();
    EXPECT_FALSE(Key(kA).held);
    Mouse(false, 15, 15);
    Step();
    Mouse(true, 50, 50);  // GUI (25, 25): inside
    Step();
    EXPECT_EQ(Key(kA), (Seen{true, true, false}));
    // The GUI size and the window size outlive the fixture, so they are put back for the tests
    // that follow.
    Gui_ResetSettings();
    Window_SetSizesForTest(0, 0, 0, 0);
}

TEST_F(VirtualKeys, OnlyTheFirst32EntriesCanBeHit) {
    // Thirty-two tiny keys far from the finger use up the entries that can be hit. The next key is
    // still accepted and gets handle 33, but the finger on it has no effect.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Add(500, 500, 1, 1, 'B'), i + 1);
    EXPECT_EQ(Add(0, 0, 100, 50, kA), 33);
    Finger(true, 1);
    Step();
    Step();
    EXPECT_EQ(Key(kA), (Seen{false, false, false}));
}

TEST_F(VirtualKeys, AKeyMadeWithNoPointerDownOrDeletedWhileHeldReportsNothing) {
    const double handle = Add(0, 0, 100, 50, kA);
    Step();
    EXPECT_EQ(Key(kA), (Seen{false, false, false}));
    Finger(true, 1);
    Step();
    EXPECT_TRUE(Key(kA).held);
    // Deleting a held key drops its state without a released edge, unlike lifting the finger.
    Number("virtual_key_delete", {Num(handle)});
    Step();
    EXPECT_EQ(Key(kA), (Seen{false, false, false}));
}

TEST_F(VirtualKeys, HandlesAndKeyCodesOutsideTheTableAreRefused) {
    // Key codes 256 and 0 lie just outside the accepted range, and a refused add returns -1
    // instead of a handle.
    EXPECT_EQ(Add(0, 0, 1, 1, 256), -1);
    EXPECT_EQ(Add(0, 0, 1, 1, 0), -1);
    // Handles count from 1, so 0 and -1 are too low and 129 is one past the 128 entries. Handle 99
    // is in range but names an entry that is not in use.
    for (const char* name : {"virtual_key_delete", "virtual_key_show", "virtual_key_hide"})
        for (double handle : {0.0, 99.0, 129.0, -1.0})
            EXPECT_EQ(vhtest::Reported([&] { Number(name, {Num(handle)}); }), "Illegal virtual key handle")
                << name << " " << handle;
    // Getting handle 1 shows that the refused adds above took no entry.
    EXPECT_EQ(Add(0, 0, 1, 1, kA), 1);
    EXPECT_EQ(vhtest::Reported([&] { Number("virtual_key_delete", {Num(1)}); }), "");
    EXPECT_EQ(vhtest::Reported([&] { Number("virtual_key_delete", {Num(1)}); }), "Illegal virtual key handle")
        << "a deleted key's handle";
    // The deleted entry is free again, so the table takes a full 128 keys before the next add
    // fails.
    for (int i = 0; i < kVirtualKeys; ++i) Add(0, 0, 1, 1, kA);
    EXPECT_EQ(Add(0, 0, 1, 1, kA), -1) << "the table is full";
}

// The frame's walks stop after the last entry ever taken: a key made after others were deleted, one
// restored from a saved block after a clear, and none after a clear are each seen as they stand.
TEST_F(VirtualKeys, KeysPastDeletedOnesAndRestoredKeysAreStillHit) {
    EXPECT_EQ(Add(0, 0, 1, 1, 'B'), 1);
    EXPECT_EQ(Add(0, 0, 1, 1, 'C'), 2);
    EXPECT_EQ(Add(10, 10, 20, 20, kA), 3);
    // The remaining key now sits behind two free entries, so a walk that stopped at the first free
    // one would miss it.
    Number("virtual_key_delete", {Num(1)});
    Number("virtual_key_delete", {Num(2)});
    Mouse(true, 15, 15);
    Step();
    EXPECT_EQ(Key(kA), (Seen{true, true, false})) << "a key past deleted entries";
    IBuffer saved;
    IO_SaveVirtualKeys(&saved);
    // The button is released and the steps are run before the clear, so the next press is a fresh
    // one and not the old hold.
    Mouse(false, 15, 15);
    Step();
    Step();
    IO_ClearVirtualKeys();
    Mouse(true, 15, 15);
    Step();
    EXPECT_EQ(Key(kA), (Seen{false, false, false})) << "after a clear";
    Mouse(false, 15, 15);
    Step();
    // Writing leaves the position at the end of the buffer, and loading reads from the current
    // position.
    saved.Rewind();
    ASSERT_TRUE(IO_LoadVirtualKeys(&saved));
    Mouse(true, 15, 15);
    Step();
    EXPECT_EQ(Key(kA), (Seen{true, true, false})) << "a key restored from the saved block";
}

TEST_F(VirtualKeys, TheSavedBlockRestoresEveryEntryAndRejectsWhatItCannotHold) {
    Add(1, 2, 3, 4, kA);
    Add(5, 6, 7, 8, 'Z');
    Number("virtual_key_show", {Num(2)});
    IBuffer saved;
    IO_SaveVirtualKeys(&saved);
    // The block is a marker and a count of 4 bytes each, then 44 bytes for each entry whether it
    // is in use or not: 8 + 128 * 44 = 5640.
    EXPECT_EQ(saved.m_UsedSize, 8 + kVirtualKeys * 44);
    IO_ClearVirtualKeys();
    saved.Rewind();
    ASSERT_TRUE(IO_LoadVirtualKeys(&saved));
    const VirtualKey* keys = IO_VirtualKeys();
    EXPECT_EQ(keys[0].flags, kVirtualKeyInUse);
    EXPECT_EQ(keys[1].flags, kVirtualKeyInUse | kVirtualKeyShown);
    // The id is the index in the table, one less than the handle. The right and bottom edges are
    // sums: 5 + 7 = 12 and 6 + 8 = 14.
    EXPECT_EQ((std::vector<int>{keys[1].id, keys[1].left, keys[1].top, keys[1].right, keys[1].bottom, keys[1].width,
                                keys[1].height, keys[1].keyCode, keys[1].button}),
              (std::vector<int>{1, 5, 6, 12, 14, 7, 8, 'Z', 0}));
    // An entry that was never taken still carries its own index as id after loading.
    EXPECT_EQ(keys[127].id, 127);

    // Each block breaks one rule. The oversized one really contains 129 entries, so it is the
    // count that gets it refused and not a lack of data; the last one promises two entries and
    // holds one.
    const struct {
        const char* what;
        int32_t marker, count;
        int entries;
    } bad[] = {
        {"wrong marker", 851, 0, 0},
        {"count above the table", kVirtualKeyBlockMarker, 129, 129},
        {"negative count", kVirtualKeyBlockMarker, -1, 0},
        {"cut short", kVirtualKeyBlockMarker, 2, 1},
    };
    for (const auto& c : bad) {
        IBuffer block;
        block.WriteBytes(&c.marker, 4, 1);
        block.WriteBytes(&c.count, 4, 1);
        const std::vector<uint8_t> entry(44, 0);
        for (int i = 0; i < c.entries; ++i) block.WriteBytes(entry.data(), 44, 1);
        block.Rewind();
        EXPECT_FALSE(IO_LoadVirtualKeys(&block)) << c.what;
        // The entries written above are all zero, so a loader that stored them before refusing the
        // oversized block would have replaced 'Z' with 0.
        EXPECT_EQ(IO_VirtualKeys()[1].keyCode, 'Z') << c.what << ": the table is kept";
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
