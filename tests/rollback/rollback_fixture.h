#pragma once
// A tool-written room with managed and unmanaged objects, started by the runner, with the instance
// built-ins called through the call gate and the listener's operations called as a back end does.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/messages.h"
#include "runner/builtins/game_builtins.h"
#include "runner/core/object_table.h"
#include "runner/input/input.h"
#include "runner/rollback/frame_state.h"
#include "runner/rollback/input_state.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_records.h"
#include "runner/rollback/session_listener.h"
#include "runner/shell/window.h"
#include "tests/layers/layer_builtins_fixture.h"
#include "tests/support/reported.h"
#include "runner/core/core_state.h"

namespace rollbacktest {

using layertest::N;
using layertest::Ref;

// The session's own operations are not part of these tests.
struct Listener : Rollback::VHSessionListener {
    bool RunFrame() override { return false; }
    bool OnEvent(const SessionEvent&) override { return false; }
    bool ArePlayersReady() override { return false; }
};

// A saved state with its id list, freed as a back end frees them.
struct Saved {
    SessionListener* listener = nullptr;
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    int32_t* ids = nullptr;
    int32_t idsSize = 0;
    ~Saved() {
        if (!listener) return;
        listener->FreeBuffer(bytes);
        listener->FreeBuffer(ids);
    }
    std::vector<uint8_t> Bytes() const { return {bytes, bytes + size}; }
    std::vector<int32_t> Ids() const { return {ids, ids + idsSize / 4}; }
};

// obj_player (0), obj_ball (1) and the persistent obj_keeper (3) are managed, obj_scenery (2) is
// not; both rooms have an "Instances" layer and no placed instances.
inline const char* kManifest = R"({"version": 17, "general": {"name": "rollback"},
  "objects": [{"name": "obj_player", "managed": true}, {"name": "obj_ball", "managed": true},
              {"name": "obj_scenery"}, {"name": "obj_keeper", "managed": true, "persistent": true}],
  "rooms": [
   {"name": "rm_game", "record_version": 2,
    "layers": [{"name": "Instances", "id": 3, "type": "instances", "depth": 100}]},
   {"name": "rm_other", "record_version": 2,
    "layers": [{"name": "Instances", "id": 9, "type": "instances", "depth": 100}]}]})";

struct RollbackRoom : layertest::LayerBuiltins {
    void SetUp() override {
        w.Load(kManifest);
        // The test game's objects take the flags the tool wrote, with Clean Up events that trace.
        const char* names[] = {"obj_player", "obj_ball", "obj_scenery", "obj_keeper"};
        for (int32_t k = 0; k < 4; ++k) {
            const CObject* o = Object_FindByIndex(k);
            w.AddObject(names[k], -1, {{12, 0}}, o->flags & COBJECT_PERSISTENT);
            w.objects.back()->managed = o->flags & COBJECT_MANAGED;
        }
        w.LoadObjects();
        w.Start(0);
        Error_SetVariableTablesExist(false);
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        GameFunctions_Init();
        Rollback_Config() = RollbackConfig{};
        Rollback_Input() = RollbackInputState{};  // definitions outlive a session, not a test
    }
    void TearDown() override {
        Rollback_Input() = RollbackInputState{};
        layertest::LayerBuiltins::TearDown();
    }

    CInstance* Create(int32_t object) {
        const int32_t id = Call("instance_create_depth", {N(0), N(0), N(0), N(object)}).RefIndex();
        return Instance_FindById(id);
    }
    void Save(Saved* out) {
        out->listener = &listener;
        EXPECT_TRUE(listener.SaveState(&out->bytes, &out->size, &out->ids, &out->idsSize));
    }
    // The error raised while loading ("" when none).
    std::string Load(const Saved& s, bool withIds = true) {
        return vhtest::Reported([&] { listener.LoadState(s.bytes, s.size, withIds ? s.ids : nullptr); });
    }
    static std::vector<int32_t> ManagedIds() {
        std::vector<int32_t> ids;
        for (CInstance* i : State_ManagedInstances()) ids.push_back(i->id);
        return ids;
    }

    Listener listener;
};

// Where needle starts in haystack, or -1.
inline long Find(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle) {
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return it == haystack.end() ? -1 : long(it - haystack.begin());
}

// Little-endian bytes of a member: its name, then the given value bytes.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& Text(const char* s) {
        v.insert(v.end(), s, s + std::strlen(s) + 1);
        return *this;
    }
    Bytes& U8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    Bytes& I32(int32_t x) {
        for (int k = 0; k < 4; ++k) v.push_back(uint8_t(uint32_t(x) >> (8 * k)));
        return *this;
    }
};

// SDL events through the message queue and the window procedure into the input state; the next
// step latches them.
struct Devices {
    Devices() {
        EXPECT_TRUE(Platform_InitVideo());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        IO_Init();
        IO_Update();
    }
    ~Devices() {
        IO_Init();
        IO_Update();
    }
    static void Push(SDL_Event e) { EXPECT_EQ(SDL_PushEvent(&e), 1); }
    static void Key(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode;
        Push(e);
    }
    static void MouseTo(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    static void Step() {
        Window_ProcessMessages();
        IO_Update();
    }
};

}  // namespace rollbacktest
