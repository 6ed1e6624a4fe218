#pragma once
// A physics room of the in-process test game: objects whose events are native trace functions, a
// room made from a room record with the physics flag, gravity and scale, the physics built-ins
// called through the call gate and the frame loop run step by step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "runner/core/builtin_table.h"
#include "runner/core/physics_hooks.h"
#include "runner/core/runtime_errors.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_register.h"
#include "runner/physics/physics_world.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/main_loop.h"
#include "tests/assets/builtin_call.h"
#include "tests/shell/room_game_fixture.h"
#include "tests/shell/world_fixture.h"
#include "runner/core/core_state.h"

namespace phystest {

using assettest::Called;
using assettest::Num;

// Over Base: a plain test, or a display fixture for the drawing tests.
template <class Base = ::testing::Test>
class PhysicsGameOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Core_State().errors.headless = true;
        Run_SetRunning(true);
        GameClock::SetFPS(60);
        Physics_InstallHooks();
        Physics_RegisterBuiltins();
        static const bool rowsAdded = Physics_AddVariableRows();  // once: they stay for the process
        (void)rowsAdded;
        worldtest::UseBoxSprite();
    }
    void TearDown() override {
        game.reset();
        Builtin_FreeTable();
        PhysicsHooks_Install(nullptr);
        Run_SetRunning(false);
        GameClock::SetFPS(30);
        Base::TearDown();
    }

    roomgame::Game& G() { return *game; }
    // Objects as roomgame::Game::AddObject, each with the 32 x 32 box sprite and edited by edit; then
    // LoadObjects and the event lists (collision pairs). Once per test: the table keeps what it loaded.
    void Objects(const std::vector<std::tuple<const char*, int32_t, std::vector<std::pair<int, int>>>>& objects,
                 const std::function<void(std::vector<std::optional<ObjectRecord>>&)>& edit = {}) {
        for (const auto& [name, parent, events] : objects) G().AddObject(name, parent, events);
        for (auto& o : G().objects) o->spriteIndex = 0;
        if (edit) edit(G().objects);
        G().LoadObjects();
        Object_BuildEventLists();
    }
    // A room with physics built from its record, started; its world.
    CPhysicsWorld* StartRoom(std::vector<RoomInstanceEntry> placed = {}, float gravityY = 10, float scale = 0.1f,
                             bool physics = true) {
        RoomRecord r;
        r.name = "room";
        r.physicsWorld = physics;
        r.gravityY = gravityY;
        r.pixelsToMetres = scale;
        return StartRoomFrom(r, std::move(placed));
    }
    CPhysicsWorld* StartRoomFrom(const RoomRecord& record, std::vector<RoomInstanceEntry> placed = {}) {
        auto* room = new CRoom();
        room->LoadFromRecord(record);
        if (!placed.empty()) room->records = std::move(placed);
        G().order.push_back(uint32_t(Room_AddTemplate(room)));
        Room_SetOrder(G().order);
        Run_StartRoom(int32_t(G().order.back()), true);
        return Physics_CurrentWorld();
    }
    RoomInstanceEntry At(int32_t object, int32_t id, float x, float y) {
        RoomInstanceEntry e = G().Placed(object, id);
        e.x = x, e.y = y;
        return e;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Run_Update();
            Run_ProcessPendingInstances();
        }
    }
    Called Call(CInstance* self, const char* name, std::vector<double> args = {}) {
        std::vector<LocalValue> values;
        for (double a : args) values.push_back(Num(a));
        return assettest::CallWith(self, name, std::move(values));
    }
    // A box template of half extents (hw, hh) pixels with density.
    double Box(CInstance* caller, double hw, double hh, double density) {
        const double id = Call(caller, "physics_fixture_create").Real();
        Call(caller, "physics_fixture_set_box_shape", {id, hw, hh});
        Call(caller, "physics_fixture_set_density", {id, density});
        return id;
    }
    CInstance* Instance(int32_t id) { return Instance_FindById(id); }

    std::unique_ptr<roomgame::Game> game = std::make_unique<roomgame::Game>();
};
using PhysicsGame = PhysicsGameOn<>;

}  // namespace phystest
