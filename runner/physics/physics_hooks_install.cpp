// Installs the physics world and bodies behind the rooms and instances (runner/core/physics_hooks.h).
#include <cmath>

#include "runner/core/instance.h"
#include "runner/core/physics_hooks.h"
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_register.h"
#include "runner/physics/physics_world.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/room.h"

namespace {
CPhysicsWorld* MakeRoomWorld(const CRoom* room) {
    if (!room->physicsWorld) return nullptr;
    // A room's gravity and scale come from game data: a value the library cannot take makes no world.
    if (!Physics_Check(Physics_Finite(room->physicsPixToMeters) && room->physicsPixToMeters > 0 &&
                           Physics_Finite(b2Vec2(room->physicsGravityX, room->physicsGravityY)),
                       "b2IsValid(gravity) && scale > 0"))
        return nullptr;
    // Rooms are read before the game clock takes the header's speed: the header's speed it is.
    const LoadedGame& game = Runner_LoadedGame();
    const double fps = game.scan.header && game.scan.header->hasFps ? game.scan.header->fps : GameClock_GetFPS();
    auto* world = new CPhysicsWorld(room->physicsPixToMeters, int32_t(fps));
    world->SetGravity(room->physicsGravityX, room->physicsGravityY);
    return world;
}
CPhysicsWorld* CopyWorld(const CPhysicsWorld* source) { return new CPhysicsWorld(*source); }
void FreeWorld(CPhysicsWorld* world) { delete world; }
void Update(CPhysicsWorld* world, int fps, bool anyPath) { world->Update(fps, anyPath); }
void DestroyBody(CInstance* instance) {
    CPhysicsObject* po = instance->physicsObject;
    instance->physicsObject = nullptr;
    delete po;
}
void CreateBody(CInstance* instance) {
    if (!instance->physicsObject) Physics_CreateInstanceBody(instance);
}

const PhysicsHooks kHooks = {MakeRoomWorld, CopyWorld, FreeWorld, Update, DestroyBody, CreateBody};
}  // namespace

bool Physics_InstallHooks() {
    Physics_SetAssertHandler();
    return PhysicsHooks_Install(&kHooks);
}
