/*
 * Holds the physics hooks and the assert flag in Core_State's hooks, and supplies do-nothing hooks
 * while none are installed.
 */
#include "runner/core/physics_hooks.h"

#include "runner/core/core_state.h"

namespace {
CPhysicsWorld* NoWorld(const CRoom*) { return nullptr; }
CPhysicsWorld* NoCopy(const CPhysicsWorld*) { return nullptr; }
void NoFree(CPhysicsWorld*) {}
void NoUpdate(CPhysicsWorld*, int, bool) {}
void NoBody(CInstance*) {}

const PhysicsHooks kNone = {NoWorld, NoCopy, NoFree, NoUpdate, NoBody, NoBody};
CoreHooks& PhysicsSide() { return Core_State().hooks; }
}  // namespace

bool PhysicsHooks_Install(const PhysicsHooks* hooks) {
    // Only the pointer is kept, so the hooks must outlive their installation.
    PhysicsSide().physics = hooks;
    return true;
}
// Callers get a usable table even before installation.
const PhysicsHooks& PhysicsHooks_Get() { return PhysicsSide().physics ? *PhysicsSide().physics : kNone; }

void Physics_RouteAssertsToErrors(bool on) { PhysicsSide().physicsAssertsRouted = on; }
bool Physics_AssertsRoutedToErrors() { return PhysicsSide().physicsAssertsRouted; }
