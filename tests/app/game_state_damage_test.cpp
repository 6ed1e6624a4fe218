// Saves damaged in their indices, handles, flags, ids and counts (the test patches the bytes
// game_save_buffer wrote): each fails its load step with a console line, and the game plays on in
// its room with every instance, its controller stepping, where before a bad shader slot ended the
// game at its next draw, a bad object index, a second instance of an id or a flag word of a
// destroyed instance silently lost an instance, and a negative variable slot crashed.
#include <cstring>

#include "runner/gfx/frame_facts.h"
#include "tests/app/game_state_game.h"

namespace VH_UNITY_ID {

namespace {
using namespace gamestatetest;

void PutS32(std::string& bytes, size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }

// Where the 4 bytes of v stand in bytes; fails unless exactly once.
size_t FindOnce(const std::string& bytes, int32_t v) {
    const std::string needle(reinterpret_cast<const char*>(&v), 4);
    const size_t at = bytes.find(needle);
    EXPECT_NE(at, std::string::npos) << v;
    EXPECT_EQ(bytes.find(needle, at + 1), std::string::npos) << v << " more than once";
    return at;
}

struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    const char* line;
};

// Layer records: id, name (its text and terminator), depth, four offsets and speeds, two switches,
// the begin, end and effect scripts, then the shader slot.
const std::vector<Damage>& Damages() {
    static const std::vector<Damage> list = {
        {"a layer's shader slot past the table",
         [](std::string& b) { PutS32(b, b.find(std::string("Back", 5)) + 5 + 4 + 16 + 8 + 12, 57); },
         "Game load: the save names shader 57, which this game does not have\n"},
        {"an instance's object index past the table",
         [](std::string& b) { PutS32(b, FindOnce(b, kOther) + 8, 99); },
         "Game load: the save names object 99, which this game does not have\n"},
        {"two instances of one id", [](std::string& b) { PutS32(b, FindOnce(b, kOther), kThing); },
         "Game load: the save names a second instance of id 100002, which this game does not have\n"},
        {"a current room past the rooms", [](std::string& b) { PutS32(b, 8, 40); },
         "Game load: the save's current room 40 is not among its rooms\n"},
        {"a room change to no room", [](std::string& b) { PutS32(b, 12, 77); },
         "Game load: the save names a room change 77 or cursor sprite -1 this game does not have\n"},
        // Values no save holds. An instance record's flag word follows its id; its member count and
        // first member slot stand 180 and 184 bytes after the id (no path state).
        {"a negative variable slot", [](std::string& b) { PutS32(b, FindOnce(b, kThing) + 184, -1); },
         "Game load: instance 100002 holds a variable in slot -1, which no variable has\n"},
        {"the controller's flag word with every bit the runtime keeps for itself",
         [](std::string& b) {
             const size_t at = FindOnce(b, kCtl) + 4;
             uint32_t flags;
             std::memcpy(&flags, &b[at], 4);
             PutS32(b, at, int32_t(flags | 0xF87C8181u));
         },
         "Game load: instance 100001 carries flags 0xf8500081, which no saved instance has\n"},
        {"an instance id's upper half", [](std::string& b) { PutS32(b, FindOnce(b, kOther), 0x12340000 | (kOther & 0xFFFF)); },
         "Game load: the save names instance id 305432227, which this game does not have\n"},
        {"a member count past the data", [](std::string& b) { PutS32(b, FindOnce(b, kThing) + 180, 0x7FFFFFFF); },
         "Game load: instance 100002 names 2147483647 variables, more than the save holds\n"},
        {"an instance count past the data", [](std::string& b) { PutS32(b, FindOnce(b, kCtl) - 4, 0x10000000); },
         "Game load: the rooms of this save could not be read; the rooms are left as they were\n"},
    };
    return list;
}

TEST_F(GameStateTest, DamagedIndicesAndHandlesFailTheirLoadStepAndTheGamePlaysOn) {
    static std::string whole;
    static size_t next = 0;
    static int buffer = -1;
    const auto loadNextDamage = [](QBObjectBase* self) {
        if (buffer >= 0) Call(self, "buffer_delete", {Num(buffer)});
        std::string bytes = whole;
        Damages()[next].apply(bytes);
        void* copy = VH_ALLOC(bytes.size());
        std::memcpy(copy, bytes.data(), bytes.size());
        buffer = Buffer_CreateFromData(copy, int(bytes.size()), true, eBuffer_Grow, 1);
        EXPECT_TRUE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get()));
    };
    std::vector<Step> script = {[&](QBObjectBase* self) {
        whole.clear(), next = 0, buffer = -1;
        SetVar(Thing(), "x", 33);
        vhl::SetReal(Thing(), v_hp, 5);  // a member, for the damaged slot
        const int saved = Buffer_Create(1024, eBuffer_Grow, 1);
        Call(self, "game_save_buffer", {Num(saved)});
        const IBuffer* b = Buffer_Lookup(saved);
        whole.assign(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_Position));
        Call(self, "buffer_delete", {Num(saved)});
        SetVar(Thing(), "x", 44);
        loadNextDamage(self);
    }};
    for (size_t n = 0; n < Damages().size(); ++n)
        script.push_back([this, n, loadNextDamage](QBObjectBase* self) {
            const Damage& d = Damages()[n];
            EXPECT_TRUE(capture.Contains(d.line)) << d.what;
            EXPECT_EQ(Room_CurrentIndex(), kRoomA) << d.what;
            ASSERT_NE(Thing(), nullptr) << d.what;
            EXPECT_EQ(Thing()->x, 44) << d.what << ": the rooms stay as they were";
            EXPECT_EQ(CallReal(self, "instance_number", {Num(1)}), 2) << d.what;
            ASSERT_NE(Thing(kCtl), nullptr) << d.what;
            capture.Clear();
            if (++next < Damages().size()) loadNextDamage(self);
        });
    // Steps drawn after the last refused load: nothing from the save reaches the draw.
    for (int n = 0; n < 3; ++n) script.push_back([](QBObjectBase*) {});
    Play(std::move(script));
    EXPECT_FALSE(capture.Contains("Illegal shader handle"));
}

}  // namespace
}  // namespace VH_UNITY_ID
