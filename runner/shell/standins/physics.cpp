// Null physics hook: remembers the setting; there is no physics library hooked up to route.
#include "runner/shell/standins/physics.h"

namespace {
bool g_routed = false;
}

void Physics_RouteAssertsToErrors(bool on) { g_routed = on; }
bool Physics_AssertsRoutedToErrors() { return g_routed; }
