#pragma once
// The physics world and the bodies of instances live in an area built on the shell; it installs
// these hooks so that rooms and instances make, copy, step and free them without calling upward.
// Until it does, rooms have no world and instances no body. Main thread only.
class CInstance;
class CRoom;
class CPhysicsWorld;

struct PhysicsHooks {
    // The world a room's settings ask for at its construction, or null.
    CPhysicsWorld* (*makeRoomWorld)(const CRoom* room);
    // An empty world with the source's settings (a room copied).
    CPhysicsWorld* (*copyWorld)(const CPhysicsWorld* source);
    void (*freeWorld)(CPhysicsWorld* world);
    // The frame's physics step, in place of path-and-speed motion and the collision pass.
    void (*update)(CPhysicsWorld* world, int fps, bool anyPathFollowers);
    // Destroys and frees the instance's physics object; nothing when it has none.
    void (*destroyBody)(CInstance* instance);
    // Gives the instance the physics shape of its object in the current room's world, when the
    // object uses physics and the room has a world.
    void (*createBody)(CInstance* instance);
};

// Installs hooks (null puts the no-physics hooks back); returns true so that it can run from a
// static initialiser.
bool PhysicsHooks_Install(const PhysicsHooks* hooks);
const PhysicsHooks& PhysicsHooks_Get();

// Whether the physics library's checks report as runtime errors in debug mode ("-debug", the ini's
// Debug key). The checks always run before the library sees an input; this records the request.
void Physics_RouteAssertsToErrors(bool on);
bool Physics_AssertsRoutedToErrors();
