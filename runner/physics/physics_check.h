#pragma once
// The physics library checks its inputs with assert(): a failed check stops the process, or, with
// checks compiled out, corrupts the world. So every input that game code or game data can reach is
// checked here before the library sees it; a failed check raises "%ls %s" (the check's text, the
// context text) as a runtime error, as the library's own handler would. Main thread only.
#include <box2d/box2d.h>

// passed, after raising the check's text when it failed.
bool Physics_Check(bool passed, const char* expression);
// Start-up and the command line: the context text is emptied.
void Physics_SetAssertHandler();

bool Physics_Finite(float v);
bool Physics_Finite(const b2Vec2& v);
// The dampings a body is made or set with: finite and not negative.
bool Physics_CheckDamping(float linear, float angular);
// What a fixture is made with: a finite density of 0 or more, a finite friction and restitution.
bool Physics_CheckFixtureDef(const b2FixtureDef& def);
// No body, fixture or joint is made or destroyed while the world steps.
bool Physics_CheckUnlocked(const b2World* world);
// 3 to 8 finite points whose hull is convex with an area above the library's tolerance.
bool Physics_CheckPolygon(const b2Vec2* points, int count);
// 2 or more finite points (3 for a loop), no two neighbours closer than the library allows.
bool Physics_CheckChain(const b2Vec2* points, int count, bool loop);
// A value a particle built-in passes to the particle solver: finite and from lo to hi (in the
// built-in's own units), else "<builtin>() <what> <value> is not a finite number from <lo> to <hi>".
bool Physics_CheckParticleValue(const char* builtin, const char* what, double value, double lo, double hi);
