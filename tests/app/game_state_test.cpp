// Saved games through the real frame loop on a tool-written game: a persistent controller's Step
// event runs one entry of a script per step and calls game_save, game_load and their buffer forms
// through the call gate, as game code does; the entries after a load check what that step sees.
#include "tests/app/game_state_game.h"

namespace VH_UNITY_ID {

namespace {
using namespace gamestatetest;

// Three script entries, one per Step event: the first sets and saves, the second overwrites the
// same values and queues the load, the third checks. A failed ASSERT leaves only its own lambda,
// so later entries still run.
TEST_F(GameStateTest, ALoadBringsBackEverySavedValueAtTheNextStepAndNotBefore) {
    // Saved values that a step's own passes move on (alarms count down, frames advance) are compared
    // with what the step after the save saw: the step after the load makes the same passes.
    double alarmBeforeLoad = 0, frameBeforeLoad = 0;
    Play({
        [](QBObjectBase* self) {
            CInstance* t = Thing();
            ASSERT_NE(t, nullptr);
            SetVar(t, "x", 15), SetVar(t, "y", 25), SetVar(t, "image_index", 2);
            t->SetAlarm(0, 30);
            vhl::SetReal(t, v_hp, 7);
            vhl::SetString(t, v_label, "crate");
            // Three elements of 8, so index 2 is the last valid one and index 3 must come back as
            // null after the load. That pins the array's length as well as its contents.
            LocalValue list = Call(self, "array_create", {Num(3), Num(8)});
            vhl::Set(t, v_list, *list.get());
            vhl::SetReal(vhl::Global(), v_coins, 5);
            // 57.5 has a fraction, so a save that kept only whole numbers would fail the check on
            // health.
            SetGameVar("score", 42), SetGameVar("lives", 3), SetGameVar("health", 57.5), SetGameVar("show_lives", 1);
            SetGameText("caption_score", "Points: ");
            Call(self, "game_save", {Text("s1.dat")});
            EXPECT_TRUE(fs::is_regular_file(SavePath("s1.dat")));
        },
        [&](QBObjectBase* self) {
            CInstance* t = Thing();
            // Read here, one step after the save, and not hard-coded as 30 or 2. The locals are
            // captured by reference and outlive the script because Play returns only when the game
            // has ended.
            alarmBeforeLoad = t->GetAlarm(0);
            frameBeforeLoad = t->imageIndex;
            // Each value is changed to something other than what was saved, so a load that did
            // nothing could not pass the checks in the next entry.
            SetVar(t, "x", 99), SetVar(t, "image_index", 0);
            t->SetAlarm(0, 3);
            vhl::SetReal(t, v_hp, 1);
            vhl::SetString(t, v_label, "gone");
            vhl::SetReal(t, v_list, 0);
            vhl::SetReal(vhl::Global(), v_coins, 0);
            SetGameVar("score", 1), SetGameVar("lives", 9), SetGameVar("health", 1), SetGameVar("show_lives", 0);
            SetGameText("caption_score", "");
            Call(self, "game_load", {Text("s1.dat")});
            // Queued: nothing of the save is back inside this step.
            EXPECT_EQ(GetBuiltin(self, "score"), 1);
            EXPECT_EQ(Thing()->x, 99);
        },
        [&](QBObjectBase* self) {
            // Looked up again by id, so the checks do not depend on a pointer taken before the
            // load.
            CInstance* t = Thing();
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->x, 15);
            EXPECT_EQ(t->y, 25);
            EXPECT_EQ(t->imageIndex, frameBeforeLoad);
            EXPECT_EQ(t->GetAlarm(0), alarmBeforeLoad);
            EXPECT_EQ(RValue_ToReal(vhl::Get(t, v_hp)), 7);
            EXPECT_EQ(TextOf(t, v_label), "crate");
            RValue* list = vhl::Get(t, v_list);
            ASSERT_EQ(RValue_Kind(list), KIND_ARRAY);
            ASSERT_NE(Array_GetElementIfInRange(list, 2), nullptr);
            EXPECT_EQ(RValue_ToReal(Array_GetElementIfInRange(list, 2)), 8);
            EXPECT_EQ(Array_GetElementIfInRange(list, 3), nullptr);
            EXPECT_EQ(RValue_ToReal(vhl::Get(vhl::Global(), v_coins)), 5) << capture.Text();
            EXPECT_EQ(GetBuiltin(self, "score"), 42);
            EXPECT_EQ(GetBuiltin(self, "lives"), 3);
            EXPECT_EQ(GetBuiltin(self, "health"), 57.5);
            EXPECT_EQ(GetBuiltin(self, "show_lives"), 1);
            LocalValue caption;
            BuiltinVar_Get(self, Code_Variable_Find("caption_score"), 0, caption.get());
            EXPECT_STREQ(RValueString_Text(caption.get()->str), "Points: ");
            EXPECT_EQ(Room_CurrentIndex(), kRoomA);
            // Loaded instances must replace the live ones. If they were added beside them, the
            // count would rise above 2.
            EXPECT_EQ(CallReal(self, "instance_number", {Num(1)}), 2);
        },
    });
    // The whole list is compared, so it also shows that loading a save made in the current room
    // posts no room switch.
    EXPECT_EQ(GameMessages(), (std::vector<std::string>{"Save game", "Load game"}));
}

// Room B is left with hp 11, the save is made from room A, and B is then altered before the load.
// B's stored state therefore has to come out of the save, not out of what the running game last
// held for B.
TEST_F(GameStateTest, APersistentRoomComesBackAsItWasAtTheSave) {
    Play({
        [](QBObjectBase* self) { Call(self, "room_goto", {Num(kRoomB)}); },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomB);
            vhl::SetReal(Thing(kThingB), v_hp, 11);
            Call(self, "room_goto", {Num(kRoomA)});
        },
        [](QBObjectBase* self) {
            Call(self, "game_save", {Text("s2.dat")});
            // Requested after the save, so the save holds no pending change and the load ends in
            // room A. With the two calls swapped, the saved change would carry the game on to room
            // B.
            Call(self, "room_goto", {Num(kRoomB)});
        },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomB);
            vhl::SetReal(Thing(kThingB), v_hp, 22);
            SetVar(Thing(kThingB), "x", 300);
            // An additional instance of object 1 that the save does not know. The count of 1 in
            // the last entry fails if it outlives the load.
            Call(self, "instance_create_depth", {Num(5), Num(5), Num(0), Num(1)});
            Call(self, "game_load", {Text("s2.dat")});
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(Room_CurrentIndex(), kRoomA);
            EXPECT_EQ(Thing(kThingB), nullptr);  // B's instances sleep with their room
            Call(self, "room_goto", {Num(kRoomB)});
        },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomB);
            ASSERT_NE(Thing(kThingB), nullptr);
            EXPECT_EQ(RValue_ToReal(vhl::Get(Thing(kThingB), v_hp)), 11);
            // The test sets no x on this instance before the save, so 70 is the position it had
            // from the start, and the 300 set later must be gone.
            EXPECT_EQ(Thing(kThingB)->x, 70);
            EXPECT_EQ(CallReal(self, "instance_number", {Num(1)}), 1);
        },
    });
}

TEST_F(GameStateTest, DeactivationLayersAndViewsComeBack) {
    Play({
        [](QBObjectBase* self) {
            Call(self, "instance_deactivate_object", {Num(kOther)});
            Call(self, "layer_depth", {Text("Back"), Num(150)});
            Call(self, "layer_set_visible", {Text("Back"), Num(0)});
            LocalValue back = Call(self, "layer_background_get_id", {Text("Back")});
            Call(self, "layer_background_blend", {back, Num(0x0000FF)});
            // Read back before saving, so that a blend call without effect shows up here and is
            // not mistaken for a value lost by the save.
            EXPECT_EQ(CallReal(self, "layer_background_get_blend", {back}), 0x0000FF);
            Call(self, "view_set_xport", {Num(0), Num(33)});
            Call(self, "camera_set_view_pos", {Call(self, "view_get_camera", {Num(0)}), Num(40), Num(50)});
            Call(self, "game_save", {Text("s3.dat")});
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(CallReal(self, "instance_exists", {Num(kOther)}), 0);
            // The instance, layer, view and camera settings are all moved away from their saved
            // values, so each check in the next entry needs the load to have restored its value.
            Call(self, "instance_activate_object", {Num(kOther)});
            Call(self, "layer_depth", {Text("Back"), Num(100)});
            Call(self, "layer_set_visible", {Text("Back"), Num(1)});
            LocalValue back = Call(self, "layer_background_get_id", {Text("Back")});
            Call(self, "layer_background_blend", {back, Num(0xFFFFFF)});
            Call(self, "view_set_xport", {Num(0), Num(0)});
            Call(self, "camera_set_view_pos", {Call(self, "view_get_camera", {Num(0)}), Num(0), Num(0)});
            Call(self, "game_load", {Text("s3.dat")});
        },
        [](QBObjectBase* self) {
            // A zero here could also mean that the instance was lost altogether. Activating it at
            // the end of this entry and finding it in the next one shows that it was saved as
            // deactivated.
            EXPECT_EQ(CallReal(self, "instance_exists", {Num(kOther)}), 0);
            EXPECT_EQ(CallReal(self, "layer_get_depth", {Text("Back")}), 150);
            EXPECT_EQ(CallReal(self, "layer_get_visible", {Text("Back")}), 0);
            LocalValue back = Call(self, "layer_background_get_id", {Text("Back")});
            EXPECT_EQ(CallReal(self, "layer_background_get_blend", {back}), 0x0000FF);
            EXPECT_EQ(CallReal(self, "view_get_xport", {Num(0)}), 33);
            EXPECT_EQ(CallReal(self, "camera_get_view_x", {Call(self, "view_get_camera", {Num(0)})}), 40);
            Call(self, "instance_activate_object", {Num(kOther)});
        },
        [](QBObjectBase* self) { EXPECT_EQ(CallReal(self, "instance_exists", {Num(kOther)}), 1); },
    });
}
}  // namespace

namespace {

TEST_F(GameStateTest, ARoomChangePendingAtTheSaveFollowsTheLoadInTheSameTick) {
    Play({
        [](QBObjectBase* self) {
            SetGameVar("score", 5);
            // The room change waits for the end of the step, so the save that follows is written
            // while still in room A, with room C as its pending change.
            Call(self, "room_goto", {Num(kRoomC)});
            Call(self, "game_save", {Text("s4.dat")});
        },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomC);
            SetGameVar("score", 6);
            Call(self, "game_load", {Text("s4.dat")});
        },
        // The load's tick ran no Step: it went from room A, as loaded, to the saved room C.
        [](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 5);
            EXPECT_EQ(Room_CurrentIndex(), kRoomC);
            // The saved change must be used up by the load's tick. If it stayed pending, the game
            // would switch again after this step.
            EXPECT_EQ(Room_PendingChange(), -1);
        },
    });
    // The second switch starts from rmA although the load was queued in rmC. This shows that the
    // load first restored the room of the save and only then followed the pending change.
    EXPECT_EQ(GameMessages(), (std::vector<std::string>{"Save game", "Room switch from rmA to rmC", "Load game",
                                                        "Room switch from rmA to rmC"}));
}

TEST_F(GameStateTest, OneLoadPerStepAndMissingSourcesOnlyWarn) {
    Play({
        [this](QBObjectBase* self) {
            SetGameVar("score", 5);
            Call(self, "game_save", {Text("s5.dat")});
            SetGameVar("score", 6);
            // A real but empty buffer, so the refusal below comes from the load already in the
            // queue and not from a bad handle.
            const int buffer = Buffer_Create(64, eBuffer_Grow, 1);
            Call(self, "game_load", {Text("s5.dat")});
            // Cleared so that the text can be compared whole: one warning and nothing else.
            capture.Clear();
            EXPECT_FALSE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get()));
            Call(self, "buffer_delete", {Num(buffer)});
            EXPECT_EQ(capture.Text(), "WARNING: Load game being ignored due to load game already queued\n");
        },
        [this](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 5);  // the file, queued first, was loaded
            SetGameVar("score", 7);
            capture.Clear();
            EXPECT_FALSE(RValue_ToBool(Call(self, "game_load_buffer", {Num(99)}).get()));
            // The refused buffer load must leave the queue empty. Otherwise this call would print
            // the already-queued warning and not the one about the missing file.
            Call(self, "game_load", {Text("missing.dat")});
            EXPECT_EQ(capture.Text(), "WARNING: No buffer available for 99\nWARNING: Game load failed, " +
                                          SavePath("missing.dat").string() + " not found\n");
        },
        [](QBObjectBase* self) { EXPECT_EQ(GetBuiltin(self, "score"), 7); },
    });
}

TEST_F(GameStateTest, ABufferRoundTripKeepsTheBufferAndBringsBackVirtualKeys) {
    // The runner has no buffer_create yet: the test makes the buffer game code would.
    static int buffer = -1;
    // Static, so the lambdas can use it without a capture and it keeps its value from one step to
    // the next.
    static double key = -1;
    Play({
        [](QBObjectBase* self) {
            buffer = Buffer_Create(16, eBuffer_Grow, 1);
            key = CallReal(self, "virtual_key_add", {Num(0), Num(0), Num(10), Num(10), Num('A')});
            SetGameVar("score", 42);
            EXPECT_TRUE(RValue_ToBool(Call(self, "game_save_buffer", {Num(buffer)}).get()));
            // The buffer was made with 16 bytes, so a position beyond 16 shows that the save made
            // it grow.
            EXPECT_GT(Buffer_Lookup(buffer)->m_Position, 16);
            Call(self, "virtual_key_delete", {Num(key)});
            SetGameVar("score", 1);
            // The test does not rewind the buffer after the save, so the load has to find the
            // start of the data without relying on the current position.
            EXPECT_TRUE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get()));
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 42);
            EXPECT_NE(Buffer_Lookup(buffer), nullptr);
            ASSERT_NE(IO_VirtualKeys(), nullptr);
            // Key ids count from 1 and the table from 0: id 1 is entry 0. The key was deleted
            // after the save, so its in-use flag can only be set again by the load.
            EXPECT_TRUE(IO_VirtualKeys()[int(key) - 1].flags & kVirtualKeyInUse);
            SetGameVar("score", 2);
            EXPECT_TRUE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get()));  // still there
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 42);
            Call(self, "buffer_delete", {Num(buffer)});
        },
    });
}

// A file that is not a save changes nothing; one cut short in its rooms block keeps the sections
// before it (the run state) and leaves the rooms as they were; the game plays on.
TEST_F(GameStateTest, DamagedSavesStopAtTheFirstBadSection) {
    // Three damaged files are loaded in turn, each in its own step, and each result is checked in
    // the step after. Score tells the outcomes apart: 5 is the saved value, while 6 and 9 are set
    // by the script.
    Play({
        [](QBObjectBase* self) {
            SetGameVar("score", 5);
            Call(self, "game_save", {Text("whole.dat")});  // makes the save folder the files below go to
            // The explicit length 4 keeps the two zero bytes, at which a plain literal would end.
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a load reads it.
            std::ofstream(SavePath("bad.dat"), std::ios::binary) << std::string("\x53\x03\0\0", 4) << std::string(64, '\0');
            // The virtual-key block (marker, count, 128 keys) ends the file: cut into the rooms before it.
            const std::string bytes = [] {
                std::ifstream in(SavePath("whole.dat"), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }();
            // 4 bytes each for marker and count, then 128 records of 44 bytes: 8 + 5632 = 5640
            // bytes at the end of the file.
            const size_t keys = 8 + 128 * 44;
            // The sizes are unsigned. On a shorter file the subtraction below would wrap to a huge
            // number and substr would copy the whole file, leaving nothing cut.
            ASSERT_GT(bytes.size(), keys + 20);
            std::ofstream(SavePath("cut.dat"), std::ios::binary) << bytes.substr(0, bytes.size() - keys - 20);
            // The run-state block ends inside its first caption: none of it is applied.
            std::ofstream(SavePath("short.dat"), std::ios::binary) << bytes.substr(0, 34);
            SetGameVar("score", 6);
            Call(self, "game_load", {Text("bad.dat")});
        },
        [this](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 6);
            EXPECT_TRUE(capture.Contains("WARNING: Game load failed, the data is not a saved game\n"));
            capture.Clear();
            Call(self, "game_load", {Text("short.dat")});
        },
        [this](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 6);
            EXPECT_TRUE(capture.Contains("WARNING: Game load failed, the data is not a saved game\n"));
            // Score, position and the destroyed instance all differ from the save, so the next
            // entry can tell which sections were applied: score returns to 5, while x stays 77 and
            // the instance stays gone.
            SetGameVar("score", 9);
            SetVar(Thing(), "x", 77);
            Call(self, "instance_destroy", {Num(kOther)});
            Call(self, "game_load", {Text("cut.dat")});
        },
        [this](QBObjectBase* self) {
            EXPECT_TRUE(capture.Contains("the rooms of this save could not be read"));
            EXPECT_EQ(GetBuiltin(self, "score"), 5);
            EXPECT_EQ(Room_CurrentIndex(), kRoomA);
            ASSERT_NE(Thing(), nullptr);
            EXPECT_EQ(Thing()->x, 77);
            EXPECT_EQ(Thing(kOther), nullptr);
        },
        [](QBObjectBase*) {},
    });
}

// A save cut short loads no further than its last whole section: the game keeps its room and its
// instances, and every step after such a load runs. The cuts step back from the virtual-key block
// (marker, count, 128 keys) through the rooms block into the cameras.
TEST_F(GameStateTest, ASaveCutShortLeavesARunningRoom) {
    static std::string whole;
    static size_t cuts = 0;
    static int buffer = -1;
    // Queues the save shortened by a further 37 bytes at each call. Since 37 is one more than a
    // multiple of 4, successive cuts fall at different offsets within 4-byte fields: 37, 74, 111
    // and 148 leave remainders 1, 2, 3 and 0.
    const auto queueNextCut = [](QBObjectBase* self) {
        // The last buffer is freed only now, a step after its load was queued, because the load
        // runs between the steps.
        if (buffer >= 0) Call(self, "buffer_delete", {Num(buffer)});
        const size_t size = whole.size() - (8 + 128 * 44) - 37 * ++cuts;
        void* bytes = VH_ALLOC(size);
        std::memcpy(bytes, whole.data(), size);
        buffer = Buffer_CreateFromData(bytes, int(size), true, eBuffer_Grow, 1);
        // True means only that the load was queued. The damage is found when the load runs, after
        // this step, so even a cut save returns true here.
        EXPECT_TRUE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get())) << size;
    };
    std::vector<Step> script = {[&](QBObjectBase* self) {
        // Statics survive a repeated run of the test in one process. Without the reset, buffer
        // would name a handle from the earlier game and the cuts would start too deep.
        whole.clear(), cuts = 0, buffer = -1;
        SetVar(Thing(), "x", 33);
        const int saved = Buffer_Create(1024, eBuffer_Grow, 1);
        Call(self, "game_save_buffer", {Num(saved)});
        const IBuffer* b = Buffer_Lookup(saved);
        // The position marks the end of the written save, while the buffer itself may be larger.
        // Copying up to its capacity would put the cuts in the wrong place.
        whole.assign(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_Position));
        Call(self, "buffer_delete", {Num(saved)});
        queueNextCut(self);
    }};
    for (int n = 0; n < 40; ++n)
        script.push_back([&](QBObjectBase* self) {
            // The helper raises cuts only at the end of this entry, so the number printed on a
            // failure is that of the cut just loaded.
            EXPECT_EQ(Room_CurrentIndex(), kRoomA) << cuts;
            ASSERT_NE(Thing(), nullptr) << cuts;
            EXPECT_EQ(Thing()->x, 33) << cuts;
            EXPECT_EQ(CallReal(self, "instance_number", {Num(1)}), 2) << cuts;
            queueNextCut(self);
        });
    Play(std::move(script));
    // Both messages are required, to prove that the cuts reached back through the rooms block and
    // into the cameras. If the format grew and 41 cuts of 37 bytes (1517 bytes) no longer got that
    // far, this would show it.
    EXPECT_TRUE(capture.Contains("the rooms of this save could not be read"));
    EXPECT_TRUE(capture.Contains("Camera save: the section ends early"));
}

TEST_F(GameStateTest, ALoadQueuedAtTheGameEndIsNotTheNextGames) {
    Play({[](QBObjectBase* self) {
        SetVar(Thing(), "x", 55);
        Call(self, "game_save", {Text("s6.dat")});
        Call(self, "game_load", {Text("s6.dat")});
        // The game ends in the step that queued the load, so the load is still waiting when the
        // first game closes.
        Call(self, "game_end", {Num(0)});
    }});
    // Play does not reset the step counter. Left at 1, it would make the second one-entry script
    // look finished: the game would end at once, and Play's own count check would still pass
    // without the lambda having run.
    g_step = 0;
    capture.Clear();
    // 10 is where the instance starts in a fresh game; 55 would mean that the first game's load
    // had been carried over.
    Play({[](QBObjectBase*) { EXPECT_EQ(Thing()->x, 10); }});
    EXPECT_FALSE(capture.Contains("Game load")) << capture.Text();
}

// The physics world cannot be saved: the save raises its error in the calling event (caught there,
// as game code's try does) and writes nothing.
TEST_F(GameStateTest, ASaveInARoomWithPhysicsRaisesTheError) {
    Play({
        [](QBObjectBase* self) { Call(self, "room_goto", {Num(kRoomPhysics)}); },
        [](QBObjectBase* self) {
            // Stays empty if nothing is thrown, so the single text check below also fails when the
            // save raises no error.
            std::string raised;
            try {
                Call(self, "game_save", {Text("physics.dat")});
            } catch (const QBVHLException& e) {
                raised = Exception_UncaughtValueText(&e.Value());
            }
            EXPECT_NE(raised.find("ERROR: game_save unavailable for rooms using physics"), std::string::npos) << raised;
            EXPECT_FALSE(fs::exists(SavePath("physics.dat")));
        },
    });
}

}  // namespace
}  // namespace VH_UNITY_ID
