// The "Physics.." built-ins: the world, fixture templates, instance bodies and debug drawing; the
// joints and ray casts come from physics_joint_builtins.h, the particles from
// physics_particle_builtins.h. Pixel arguments become metres with the current room's world scale.
#include <cmath>

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_joint_builtins.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_particle_builtins.h"
#include "runner/physics/physics_register.h"
#include "runner/physics/physics_world.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/instance_iterator.h"
#include "runner/shell/room.h"

namespace {

constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoPhysics = "The instance does not have an associated physics representation";
// Raised by physics_remove_fixture as well as by the two bind calls.
constexpr const char* kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";
// Skipped by the target walks: destroyed, deactivated, destruction deferred.
constexpr uint32_t kSkipped = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_ROLLBACK_DESTROYED;

float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }

// The current room's world, after the no-room and no-world messages.
CPhysicsWorld* WorldOrRaise() {
    // The room is tested before the world, so a script without a room gets the no-room text alone.
    // Callers still have to test the returned pointer.
    if (!Room_Current()) {
        Error_RaiseText(kNoRoom);
        return nullptr;
    }
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Error_RaiseText(kNoWorld);
    return w;
}
// The shorter check: it does not ask for a room first, so whenever Physics_CurrentWorld gives
// nothing the script sees the no-world text.
CPhysicsWorld* WorldOrNoWorld() {
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Error_RaiseText(kNoWorld);
    return w;
}

// Self's physics object, after no-physics.
CPhysicsObject* SelfBody(QBObjectBase* self) {
    // Self may be null or something other than an instance. Both cases end in the same message as
    // an instance that has no body.
    CInstance* i = self && self->kind == OBJECT_KIND_INSTANCE ? Instance_From(self) : nullptr;
    if (!i || !i->physicsObject) {
        Error_RaiseText(kNoPhysics);
        return nullptr;
    }
    return i->physicsObject;
}

// Resolves a script's target argument, with self and other as context, and calls visit for each
// live instance found. With no match visit is not called at all, so callers preset the answer they
// want for that case.
template <typename Visit>
void ForEachTarget(int32_t target, QBObjectBase* self, QBObjectBase* other, Visit visit) {
    CInstanceIterator it;
    it.Init(target, self, other, false);
    // The continue below still runs it.Next(), so a skipped object cannot stall the walk. Next
    // runs after visit, which means the iterator still stands on the instance while visit works on
    // it.
    for (QBObjectBase* o; (o = it.Get()); it.Next()) {
        if (o->kind != OBJECT_KIND_INSTANCE) continue;
        CInstance* i = Instance_From(o);
        // One of the three flags is enough to leave the instance out.
        if (!(i->instanceFlags & kSkipped)) visit(i);
    }
}

// --- world ---

BUILTIN_HANDLER(F_WorldCreate) {
    CRoom* room = Room_Current();
    if (!room) return Error_RaiseText(kNoRoom);
    const float scale = F(args, argc, 0);
    // The scale must be above zero because pixels are multiplied by it on the way in and
    // F_DrawDebug divides by it on the way out. A NaN fails the test too.
    if (!Physics_Check(Physics_Finite(scale) && scale > 0, "scale > 0")) return;
    const int32_t speed = int32_t(GameClock_GetFPS());
    // A second create keeps the world and its bodies and takes the new scale; the update speed starts at one
    // library step per game frame.
    if (room->physics) {
        // Only the scale and update speed change; bodies are neither moved nor resized. A body
        // placed at 100 pixels under scale 0.1 sits at 10 metres, and under a new scale of 0.05
        // those 10 metres stand for 200 pixels.
        room->physics->scale = scale;
        room->physics->updateSpeed = speed;
    } else {
        room->physics = new CPhysicsWorld(scale, speed);
    }
}
BUILTIN_HANDLER(F_WorldGravity) {
    CPhysicsWorld* w = WorldOrRaise();
    const float gx = F(args, argc, 0), gy = F(args, argc, 1);
    // Gravity is passed on as given, without the world scale that points and sizes are multiplied
    // by.
    if (w && Physics_Check(Physics_Finite(gx) && Physics_Finite(gy), "b2IsValid(gravity)")) w->SetGravity(gx, gy);
}
BUILTIN_HANDLER(F_WorldUpdateSpeed) {
    // Replaces the game-speed value stored by F_WorldCreate, and is itself replaced if the script
    // calls physics_world_create again.
    if (CPhysicsWorld* w = WorldOrRaise()) w->updateSpeed = Arg_GetInt32(args, argc, 0);
}
BUILTIN_HANDLER(F_WorldUpdateIterations) {
    // Unlike the update speed, this setting survives a second physics_world_create.
    if (CPhysicsWorld* w = WorldOrRaise()) w->iterations = Arg_GetInt32(args, argc, 0);
}
BUILTIN_HANDLER(F_WorldDrawDebug) {
    if (CPhysicsWorld* w = WorldOrNoWorld()) w->DrawDebug(Arg_GetUInt32(args, argc, 0));
}
BUILTIN_HANDLER(F_PauseEnable) {
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) return Error_RaiseText("physics_pause_enable() The current room does not have a physics world representation");
    w->paused = Arg_GetBool(args, argc, 0);
}

// --- fixture templates ---

CPhysicsFixture* FixtureOrRaise(const RValue* args, int argc) {
    // Argument 0 is the template's id in each call that comes through here.
    CPhysicsFixture* f = PhysicsFixture_Find(Arg_GetInt32(args, argc, 0));
    if (!f) Error_RaiseText(kNoFixture);
    return f;
}

// Pixel-converting setters: the template, then the world (no-fixture, then no-world).
bool FixtureAndWorld(const RValue* args, int argc, CPhysicsFixture** f, CPhysicsWorld** w) {
    *f = FixtureOrRaise(args, argc);
    *w = *f ? WorldOrNoWorld() : nullptr;
    // The world is looked up only once the template is found, so at most one message is raised,
    // and true means both pointers are set.
    return *w != nullptr;
}

// The script holds the id, not a pointer; later calls look the template up again, which is how a
// deleted one is noticed.
BUILTIN_HANDLER(F_FixtureCreate) { RValue_AssignReal(result, PhysicsFixture_Create()->id); }
// There is no argument to switch this off again. It counts only while the density is not above
// zero: Physics_BindFixture makes a kinematic template with density 0.5 a dynamic body, and one
// with density 0 a kinematic body.
BUILTIN_HANDLER(F_FixtureSetKinematic) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->kinematic = true;
}
// Read when binding creates a body. An instance that already has one keeps its own sleep state.
BUILTIN_HANDLER(F_FixtureSetAwake) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->awake = Arg_GetBool(args, argc, 1);
}
// Density also picks the body type at binding: above zero gives a dynamic body, otherwise a
// kinematic or static one. The value is stored as it comes, because Physics_BindFixture checks the
// whole definition before using it.
BUILTIN_HANDLER(F_FixtureSetDensity) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->def.density = F(args, argc, 1);
}
BUILTIN_HANDLER(F_FixtureSetRestitution) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->def.restitution = F(args, argc, 1);
}
// std::fmax returns its other operand when one is NaN, so a NaN argument is stored as 0, just as
// -0.5 is.
BUILTIN_HANDLER(F_FixtureSetFriction) {
    // Below 0 the library's friction mix (the root of the two fixtures' product) is not a number.
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->def.friction = std::fmax(F(args, argc, 1), 0.0f);
}
// The library keeps the group in 16 bits, so -32768 to 32767 is the range that arrives unchanged.
// In its default filter, two fixtures sharing a positive group always collide, two sharing a
// negative one never do, and 0 leaves the decision to the category and mask bits.
BUILTIN_HANDLER(F_FixtureSetCollisionGroup) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->def.filter.groupIndex = int16_t(Arg_GetInt32(args, argc, 1));
}
BUILTIN_HANDLER(F_FixtureSetSensor) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->def.isSensor = Arg_GetBool(args, argc, 1);
}
// Damping belongs to the body, not the fixture: binding applies and checks it only when it creates
// the body. For an instance that already has a body, this value and the angular one below have no
// effect.
BUILTIN_HANDLER(F_FixtureSetLinearDamping) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->linearDamping = F(args, argc, 1);
}
BUILTIN_HANDLER(F_FixtureSetAngularDamping) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->angularDamping = F(args, argc, 1);
}
BUILTIN_HANDLER(F_FixtureSetCircleShape) {
    CPhysicsFixture* f = nullptr;
    CPhysicsWorld* w = nullptr;
    if (!FixtureAndWorld(args, argc, &f, &w)) return;
    // Converted with the scale in force now: 16 pixels at scale 0.1 are stored as 1.6 metres, and
    // a later change of scale does not touch the template.
    const float r = F(args, argc, 1) * w->scale;
    // A refused radius leaves the template with whatever shape it had before.
    if (Physics_Check(Physics_Finite(r) && r > 0, "radius > 0")) f->SetCircleShape(r);
}
BUILTIN_HANDLER(F_FixtureSetBoxShape) {
    CPhysicsFixture* f = nullptr;
    CPhysicsWorld* w = nullptr;
    if (!FixtureAndWorld(args, argc, &f, &w)) return;
    // The arguments are half extents, hence the factor 4 in the area below. Halves of 16 and 8
    // pixels at scale 0.1 become 1.6 and 0.8 metres, an area of 5.12.
    const float hw = F(args, argc, 1) * w->scale, hh = F(args, argc, 2) * w->scale;
    // A box without area has no mass centre: refused here, before the library divides by it.
    if (Physics_Check(Physics_Finite(hw) && Physics_Finite(hh) && hw * hh * 4 > 2 * b2_epsilon, "area > b2_epsilon"))
        f->SetBoxShape(hw, hh);
}
BUILTIN_HANDLER(F_FixtureSetEdgeShape) {
    CPhysicsFixture* f = nullptr;
    CPhysicsWorld* w = nullptr;
    if (!FixtureAndWorld(args, argc, &f, &w)) return;
    const float s = w->scale;
    const b2Vec2 a(F(args, argc, 1) * s, F(args, argc, 2) * s), b(F(args, argc, 3) * s, F(args, argc, 4) * s);
    // Only finiteness is tested here; the distance between the two ends is not.
    if (Physics_Check(Physics_Finite(a) && Physics_Finite(b), "b2IsValid(vertex)")) f->SetEdgeShape(a.x, a.y, b.x, b.y);
}
BUILTIN_HANDLER(F_FixtureSetPolygonShape) {
    // Needs no world, since nothing is converted yet. The corners follow through
    // physics_fixture_add_point, and Physics_BindFixture has the shape finished before it uses it.
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->SetPolygonShape();
}
BUILTIN_HANDLER(F_FixtureSetChainShape) {
    if (CPhysicsFixture* f = FixtureOrRaise(args, argc)) f->SetChainShape(Arg_GetBool(args, argc, 1));
}
BUILTIN_HANDLER(F_FixtureAddPoint) {
    CPhysicsFixture* f = nullptr;
    CPhysicsWorld* w = nullptr;
    if (!FixtureAndWorld(args, argc, &f, &w)) return;
    const float x = F(args, argc, 1) * w->scale, y = F(args, argc, 2) * w->scale;
    // Non-finite coordinates are reported here under their own text, so the message below is left
    // for points that AddPoint itself turns down.
    if (!Physics_Check(Physics_Finite(x) && Physics_Finite(y), "b2IsValid(vertex)")) return;
    if (!f->AddPoint(x, y))
        Error_RaiseText("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// Shared by both bind calls. The false passed to Physics_BindFixture keeps a new body's origin at
// the instance's position and moves the shape by the offset instead.
void Bind(RValue* result, QBObjectBase* self, QBObjectBase* other, const RValue* args, int argc, float ox, float oy) {
    // Set before the first check, so each early return below answers -1.
    RValue_AssignReal(result, -1);
    CPhysicsFixture* f = FixtureOrRaise(args, argc);
    if (!f) return;
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) return Error_RaiseText(kNoBindWorld);
    // Stays -1 when no target matches. It is overwritten by each binding, failed ones included:
    // results of 4, 5 and -1 in that order give the script -1, although the first two fixtures
    // exist.
    int32_t last = -1;
    // One binding per target; the answer is the last one's id, which is the only one for a single instance.
    ForEachTarget(Arg_GetInt32(args, argc, 1), self, other,
                  [&](CInstance* i) { last = Physics_BindFixture(w, f, i, ox, oy, false); });
    RValue_AssignReal(result, last);
}
BUILTIN_HANDLER(F_FixtureBind) { Bind(result, self, other, args, argc, 0, 0); }
// The offsets are handed over in pixels. Physics_BindFixture applies the world scale itself, so
// scaling them here would apply it twice.
BUILTIN_HANDLER(F_FixtureBindExt) { Bind(result, self, other, args, argc, F(args, argc, 2), F(args, argc, 3)); }
// Skips FixtureOrRaise, so the no-fixture text is not raised here for an unknown id. Fixtures
// already bound from the template live on, because the library copied the shape into them.
BUILTIN_HANDLER(F_FixtureDelete) { PhysicsFixture_Delete(Arg_GetInt32(args, argc, 0)); }

// --- bodies of self ---

// Self's body and the world, after no-physics then no-world.
bool BodyAndWorld(QBObjectBase* self, CPhysicsObject** po, CPhysicsWorld** w) {
    *po = SelfBody(self);
    // Stopping here keeps a missing body and a missing world from raising two messages in one
    // call.
    if (!*po) return false;
    *w = WorldOrNoWorld();
    return *w != nullptr;
}

using PointVectorOp = void (CPhysicsObject::*)(float, float, float, float);
// The first two arguments are a point and are scaled to metres; the last two are the force or
// impulse and go in unscaled. At scale 0.1 the arguments 50, 20, 0, -10 reach the body as 5, 2, 0,
// -10.
void PointVector(QBObjectBase* self, const RValue* args, int argc, PointVectorOp op) {
    CPhysicsObject* po = nullptr;
    CPhysicsWorld* w = nullptr;
    if (!BodyAndWorld(self, &po, &w)) return;
    (po->*op)(F(args, argc, 0) * w->scale, F(args, argc, 1) * w->scale, F(args, argc, 2), F(args, argc, 3));
}
BUILTIN_HANDLER(F_ApplyForce) { PointVector(self, args, argc, &CPhysicsObject::ApplyForce); }
BUILTIN_HANDLER(F_ApplyImpulse) { PointVector(self, args, argc, &CPhysicsObject::ApplyImpulse); }
BUILTIN_HANDLER(F_ApplyLocalForce) { PointVector(self, args, argc, &CPhysicsObject::ApplyLocalForce); }
BUILTIN_HANDLER(F_ApplyLocalImpulse) { PointVector(self, args, argc, &CPhysicsObject::ApplyLocalImpulse); }
BUILTIN_HANDLER(F_ApplyAngularImpulse) {
    CPhysicsObject* po = nullptr;
    CPhysicsWorld* w = nullptr;
    // The world is fetched only so that its absence is reported; the impulse itself is not scaled.
    if (BodyAndWorld(self, &po, &w)) po->ApplyAngularImpulse(F(args, argc, 0));
}
BUILTIN_HANDLER(F_ApplyTorque) {
    // Asks for the body alone, so this call does not raise the no-world text.
    if (CPhysicsObject* po = SelfBody(self)) po->ApplyTorque(F(args, argc, 0));
}
BUILTIN_HANDLER(F_MassProperties) {
    CPhysicsObject* po = nullptr;
    CPhysicsWorld* w = nullptr;
    if (!BodyAndWorld(self, &po, &w)) return;
    // The two middle arguments are a position in pixels and are scaled; the first and last pass
    // through unchanged.
    po->SetMassData(F(args, argc, 0), F(args, argc, 1) * w->scale, F(args, argc, 2) * w->scale, F(args, argc, 3));
}

BUILTIN_HANDLER(F_DrawDebug) {
    CPhysicsWorld* w = WorldOrNoWorld();
    CInstance* i = self && self->kind == OBJECT_KIND_INSTANCE ? Instance_From(self) : nullptr;
    // The factor turns metres back into pixels: scale 0.1 gives 10 pixels per metre. Self without
    // a body draws nothing and raises nothing, which is why SelfBody is not used here.
    if (w && i && i->physicsObject) i->physicsObject->DrawDebug(1.0f / w->scale);
}

BUILTIN_HANDLER(F_TestOverlap) {
    // Preset so that each early return, and a target matching no instance, answers 0.
    RValue_AssignReal(result, 0);
    CPhysicsObject* po = nullptr;
    CPhysicsWorld* w = nullptr;
    if (!BodyAndWorld(self, &po, &w)) return;
    // The place to test, in metres, which need not be where self's body is now.
    const b2Vec2 at(F(args, argc, 0) * w->scale, F(args, argc, 1) * w->scale);
    const float angle = F(args, argc, 2) * kPhysicsPi / 180.0f;
    if (!Physics_Check(Physics_Finite(at) && Physics_Finite(angle), "b2IsValid(transform)")) return;
    bool hit = false;
    ForEachTarget(Arg_GetInt32(args, argc, 3), self, other, [&](CInstance* i) {
        // Once hit is true the || skips further shape tests, though the walk itself runs on to its
        // end.
        hit = hit || Physics_TestOverlap(po->instance, i, at.x, at.y, angle);
    });
    RValue_AssignReal(result, hit ? 1 : 0);
}

BUILTIN_HANDLER(F_RemoveFixture) {
    RValue_AssignReal(result, -1);
    if (!Physics_CurrentWorld()) return Error_RaiseText(kNoBindWorld);
    // The argument order is the reverse of physics_fixture_bind: the target comes first here and
    // the fixture id second.
    const int32_t id = Arg_GetInt32(args, argc, 1);
    // Three answers are possible: -1 when no target had a body, 0 when RemoveFixture failed, 1
    // when it succeeded.
    double last = -1;
    ForEachTarget(Arg_GetInt32(args, argc, 0), self, other, [&](CInstance* i) {
        // The last target with a body decides. If the first target loses the fixture and the
        // second does not have that id, the script gets 0.
        if (i->physicsObject) last = i->physicsObject->RemoveFixture(id) ? 1 : 0;
    });
    RValue_AssignReal(result, last);
}

// A fixture of self by id (none: the getters give 0 and the setters do nothing).
b2Fixture* SelfFixture(QBObjectBase* self, const RValue* args, int argc, bool* hasBody, double* defaultResult,
                       RValue* result) {
    // Written before SelfBody runs, so this default is what the script gets when self has no body.
    RValue_AssignReal(result, *defaultResult);
    CPhysicsObject* po = SelfBody(self);
    *hasBody = po != nullptr;
    // Null has two meanings here, no body or no fixture with that id; hasBody tells them apart.
    return po ? po->Fixture(Arg_GetInt32(args, argc, 0)) : nullptr;
}
// The library getter is a template parameter, so each built-in below is one instantiation. The
// script gets -1 without a body, 0 for an unknown fixture id, and otherwise the value.
template <float (b2Fixture::*Get)() const>
void GetFixtureValue(RValue* result, QBObjectBase* self, const RValue* args, int argc) {
    bool hasBody = false;
    double fallback = -1;
    b2Fixture* f = SelfFixture(self, args, argc, &hasBody, &fallback, result);
    if (hasBody) RValue_AssignReal(result, f ? (f->*Get)() : 0);
}
BUILTIN_HANDLER(F_GetDensity) { GetFixtureValue<&b2Fixture::GetDensity>(result, self, args, argc); }
BUILTIN_HANDLER(F_GetFriction) { GetFixtureValue<&b2Fixture::GetFriction>(result, self, args, argc); }
BUILTIN_HANDLER(F_GetRestitution) { GetFixtureValue<&b2Fixture::GetRestitution>(result, self, args, argc); }

// Set receives a fixture that exists and a finite value, and has to add just the checks particular
// to its property. The script's result is 0 whether or not anything was set.
template <typename Set>
void SetFixtureValue(RValue* result, QBObjectBase* self, const RValue* args, int argc, Set set) {
    bool hasBody = false;
    double zero = 0;
    b2Fixture* f = SelfFixture(self, args, argc, &hasBody, &zero, result);
    const float v = F(args, argc, 1);
    if (f && Physics_Check(Physics_Finite(v), "b2IsValid(value)")) set(f, v);
}
BUILTIN_HANDLER(F_SetDensity) {
    SetFixtureValue(result, self, args, argc, [](b2Fixture* f, float v) {
        // Zero is allowed. The world must be unlocked because the mass must not change under a
        // running step, for instance from a collision callback.
        if (!Physics_Check(v >= 0, "density >= 0") || !Physics_CheckUnlocked(f->GetBody()->GetWorld())) return;
        // Changes the fixture and then the mass, but not the body type: a dynamic body given
        // density 0 here stays dynamic, since only binding chooses the type. The recomputation
        // also replaces a mass that was set directly on the body.
        f->SetDensity(v);
        // The library keeps the old mass until it is told to compute it again.
        f->GetBody()->ResetMassData();
    });
}
// SetFixtureValue tests for finiteness before the clamp runs, so a NaN is refused here, whereas
// the template setter stores it as 0.
BUILTIN_HANDLER(F_SetFriction) {
    // Clamped as the template's friction is.
    SetFixtureValue(result, self, args, argc, [](b2Fixture* f, float v) { f->SetFriction(std::fmax(v, 0.0f)); });
}
BUILTIN_HANDLER(F_SetRestitution) {
    SetFixtureValue(result, self, args, argc, [](b2Fixture* f, float v) { f->SetRestitution(v); });
}

// Each row pairs a script name with its handler and argument count. For the handlers above, the
// count is the highest argument index read plus one: F_FixtureBindExt reads up to index 3 and is
// listed with 4. A handler that starts reading another argument needs its row changed too.
constexpr BuiltinFunctionEntry kRows[] = {
    {"physics_world_create", F_WorldCreate, 1},
    {"physics_world_gravity", F_WorldGravity, 2},
    {"physics_world_update_speed", F_WorldUpdateSpeed, 1},
    {"physics_world_update_iterations", F_WorldUpdateIterations, 1},
    {"physics_world_draw_debug", F_WorldDrawDebug, 1},
    {"physics_pause_enable", F_PauseEnable, 1},
    {"physics_fixture_create", F_FixtureCreate, 0},
    {"physics_fixture_set_kinematic", F_FixtureSetKinematic, 1},
    {"physics_fixture_set_awake", F_FixtureSetAwake, 2},
    {"physics_fixture_set_density", F_FixtureSetDensity, 2},
    {"physics_fixture_set_restitution", F_FixtureSetRestitution, 2},
    {"physics_fixture_set_friction", F_FixtureSetFriction, 2},
    {"physics_fixture_set_collision_group", F_FixtureSetCollisionGroup, 2},
    {"physics_fixture_set_sensor", F_FixtureSetSensor, 2},
    {"physics_fixture_set_linear_damping", F_FixtureSetLinearDamping, 2},
    {"physics_fixture_set_angular_damping", F_FixtureSetAngularDamping, 2},
    {"physics_fixture_set_circle_shape", F_FixtureSetCircleShape, 2},
    {"physics_fixture_set_box_shape", F_FixtureSetBoxShape, 3},
    {"physics_fixture_set_edge_shape", F_FixtureSetEdgeShape, 5},
    {"physics_fixture_set_polygon_shape", F_FixtureSetPolygonShape, 1},
    {"physics_fixture_set_chain_shape", F_FixtureSetChainShape, 2},
    {"physics_fixture_add_point", F_FixtureAddPoint, 3},
    {"physics_fixture_bind", F_FixtureBind, 2},
    {"physics_fixture_bind_ext", F_FixtureBindExt, 4},
    {"physics_fixture_delete", F_FixtureDelete, 1},
    {"physics_apply_force", F_ApplyForce, 4},
    {"physics_apply_impulse", F_ApplyImpulse, 4},
    {"physics_apply_local_force", F_ApplyLocalForce, 4},
    {"physics_apply_local_impulse", F_ApplyLocalImpulse, 4},
    {"physics_apply_angular_impulse", F_ApplyAngularImpulse, 1},
    {"physics_apply_torque", F_ApplyTorque, 1},
    {"physics_mass_properties", F_MassProperties, 4},
    {"physics_draw_debug", F_DrawDebug, 0},
    {"physics_test_overlap", F_TestOverlap, 4},
    {"physics_remove_fixture", F_RemoveFixture, 2},
    {"physics_get_density", F_GetDensity, 1},
    {"physics_get_friction", F_GetFriction, 1},
    {"physics_get_restitution", F_GetRestitution, 1},
    {"physics_set_density", F_SetDensity, 2},
    {"physics_set_friction", F_SetFriction, 2},
    {"physics_set_restitution", F_SetRestitution, 2},
    {"physics_joint_distance_create", physics_joints::DistanceCreate, 7},
    {"physics_joint_rope_create", physics_joints::RopeCreate, 8},
    {"physics_joint_revolute_create", physics_joints::RevoluteCreate, 11},
    {"physics_joint_prismatic_create", physics_joints::PrismaticCreate, 13},
    {"physics_joint_pulley_create", physics_joints::PulleyCreate, 12},
    {"physics_joint_wheel_create", physics_joints::WheelCreate, 12},
    {"physics_joint_gear_create", physics_joints::GearCreate, 5},
    {"physics_joint_weld_create", physics_joints::WeldCreate, 8},
    {"physics_joint_friction_create", physics_joints::FrictionCreate, 7},
    {"physics_joint_enable_motor", physics_joints::EnableMotor, 2},
    {"physics_joint_get_value", physics_joints::GetValue, 2},
    {"physics_joint_set_value", physics_joints::SetValue, 3},
    {"physics_joint_delete", physics_joints::Delete, 1},
    {"physics_raycast", physics_joints::Raycast, -1},
    {"physics_particle_create", physics_particles::Create, 8},
    {"physics_particle_delete", physics_particles::Delete, 1},
    {"physics_particle_delete_region_circle", physics_particles::DeleteRegionCircle, 3},
    {"physics_particle_delete_region_box", physics_particles::DeleteRegionBox, 4},
    {"physics_particle_delete_region_poly", physics_particles::DeleteRegionPoly, 1},
    {"physics_particle_set_flags", physics_particles::SetFlags, 2},
    {"physics_particle_set_category_flags", physics_particles::SetCategoryFlags, 2},
    {"physics_particle_draw", physics_particles::Draw, 4},
    {"physics_particle_draw_ext", physics_particles::DrawExt, 9},
    {"physics_particle_count", physics_particles::Count, 0},
    {"physics_particle_get_data", physics_particles::GetData, 2},
    {"physics_particle_get_data_particle", physics_particles::GetDataParticle, 3},
    {"physics_particle_group_begin", physics_particles::GroupBegin, 12},
    {"physics_particle_group_circle", physics_particles::GroupCircle, 2},
    {"physics_particle_group_box", physics_particles::GroupBox, 3},
    {"physics_particle_group_polygon", physics_particles::GroupPolygon, 1},
    {"physics_particle_group_add_point", physics_particles::GroupAddPoint, 3},
    {"physics_particle_group_end", physics_particles::GroupEnd, 0},
    {"physics_particle_group_join", physics_particles::GroupJoin, 2},
    {"physics_particle_group_delete", physics_particles::GroupDelete, 1},
    {"physics_particle_group_count", physics_particles::GroupCount, 1},
    {"physics_particle_group_get_data", physics_particles::GroupGetData, 3},
    {"physics_particle_group_get_mass", physics_particles::GroupGetMass, 1},
    {"physics_particle_group_get_inertia", physics_particles::GroupGetInertia, 1},
    {"physics_particle_group_get_centre_x", physics_particles::GroupGetCentreX, 1},
    {"physics_particle_group_get_centre_y", physics_particles::GroupGetCentreY, 1},
    {"physics_particle_group_get_vel_x", physics_particles::GroupGetVelX, 1},
    {"physics_particle_group_get_vel_y", physics_particles::GroupGetVelY, 1},
    {"physics_particle_group_get_ang_vel", physics_particles::GroupGetAngVel, 1},
    {"physics_particle_group_get_x", physics_particles::GroupGetX, 1},
    {"physics_particle_group_get_y", physics_particles::GroupGetY, 1},
    {"physics_particle_group_get_angle", physics_particles::GroupGetAngle, 1},
    {"physics_particle_set_group_flags", physics_particles::SetGroupFlags, 2},
    {"physics_particle_get_group_flags", physics_particles::GetGroupFlags, 1},
    {"physics_particle_get_max_count", physics_particles::GetMaxCount, 0},
    {"physics_particle_get_radius", physics_particles::GetRadius, 0},
    {"physics_particle_get_density", physics_particles::GetDensity, 0},
    {"physics_particle_get_damping", physics_particles::GetDamping, 0},
    {"physics_particle_get_gravity_scale", physics_particles::GetGravityScale, 0},
    {"physics_particle_set_max_count", physics_particles::SetMaxCount, 1},
    {"physics_particle_set_radius", physics_particles::SetRadius, 1},
    {"physics_particle_set_density", physics_particles::SetDensity, 1},
    {"physics_particle_set_damping", physics_particles::SetDamping, 1},
    {"physics_particle_set_gravity_scale", physics_particles::SetGravityScale, 1},
};

}  // namespace

// Asks whether instance would touch other if it stood at x, y with the given angle, in metres and
// radians. Only geometry counts: collision groups, categories and sensor flags play no part.
// Passing the same instance twice compares the proposed place with its present one.
bool Physics_TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle) {
    if (!instance->physicsObject || !other->physicsObject) return false;
    // Stands in for the instance's own transform, so the body is not moved and no contacts arise
    // from the test.
    const b2Transform at(b2Vec2(x, y), b2Rot(angle));
    const b2Body* otherBody = other->physicsObject->body;
    // Pairs each fixture of one body with those of the other and stops at the first overlap. A
    // body without fixtures gives no pairs, and so false.
    for (b2Fixture* a = instance->physicsObject->body->GetFixtureList(); a; a = a->GetNext())
        for (const b2Fixture* b = otherBody->GetFixtureList(); b; b = b->GetNext())
            // Child 0 only: a chain shape is tested by its first edge.
            if (b2TestOverlap(a->GetShape(), 0, b->GetShape(), 0, at, otherBody->GetTransform())) return true;
    return false;
}

void Physics_RegisterBuiltins() {
    Builtin_RegisterRows(kRows);
}

// Releases the fixture templates and the joints. Worlds are held by their rooms and are not freed
// here.
void Physics_FreeBuiltins() {
    PhysicsFixture_FreeAll();
    PhysicsJoint_FreeAll();
}
