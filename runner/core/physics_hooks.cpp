#include "runner/core/physics_hooks.h"

namespace {
CPhysicsWorld* NoWorld(const CRoom*) { return nullptr; }
CPhysicsWorld* NoCopy(const CPhysicsWorld*) { return nullptr; }
void NoFree(CPhysicsWorld*) {}
void NoUpdate(CPhysicsWorld*, int, bool) {}
void NoBody(CInstance*) {}

const PhysicsHooks kNone = {NoWorld, NoCopy, NoFree, NoUpdate, NoBody, NoBody};
const PhysicsHooks* g_hooks = &kNone;
bool g_routed = false;
}  // namespace

bool PhysicsHooks_Install(const PhysicsHooks* hooks) {
    g_hooks = hooks ? hooks : &kNone;
    return true;
}
const PhysicsHooks& PhysicsHooks_Get() { return *g_hooks; }

void Physics_RouteAssertsToErrors(bool on) { g_routed = on; }
bool Physics_AssertsRoutedToErrors() { return g_routed; }
