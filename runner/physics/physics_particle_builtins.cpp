// The particle rows of the "Physics.." built-ins: each checks that the current room has a world
// (else raises its own missing-world message and gives its default) and calls the world's particle
// operations in room units.
#include "runner/physics/physics_particle_builtins.h"

#include "runner/assets/resource_args.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"
#include "runner/physics/physics_world.h"

namespace {

constexpr uint32_t kSpriteRef = AssetRefType(ASSET_SPRITE);
constexpr double kNone = 0;  // rows without a default leave 0

float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
int32_t I(const RValue* args, int argc, int i) { return Arg_GetInt32(args, argc, i); }
uint32_t U(const RValue* args, int argc, int i) { return Arg_GetUInt32(args, argc, i); }

// The current room's world after result = fallback; else the row's missing-world message.
CPhysicsWorld* World(const char* prefix, RValue* result, double fallback) {
    // The fallback is stored before anything can fail, so a handler that stops early, for want of
    // a world, a buffer or a sprite, still leaves a number in result.
    RValue_AssignReal(result, fallback);
    CPhysicsWorld* w = Physics_CurrentWorld();
    // prefix is the name printed before the brackets, as in "physics_particle_create() The current
    // room...". Null is still returned after the message, so callers must test it before they
    // touch the world.
    if (!w) Error_Raise("%s() The current room does not have a physics world representation", prefix);
    return w;
}

// Null, after raising the message, when no buffer has that index; the handlers then skip the write
// and result keeps its fallback.
IBuffer* BufferArg(const RValue* args, int argc, int i) {
    const int32_t index = Arg_GetRefIndex(args, argc, i, kRefTypeBuffer, Buffer_Count(), nullptr, {.allowInvalid = true});
    IBuffer* buffer = Buffer_Lookup(index);
    if (!buffer) Error_RaiseText("Illegal Buffer Index");
    return buffer;
}

// A negative index gives null without asking the sprite table. Nothing is raised here, unlike in
// BufferArg, and the two draw handlers simply draw nothing.
CSprite* SpriteArg(const RValue* args, int argc, int i) {
    const int32_t index = Arg_GetRefIndex(args, argc, i, kSpriteRef, Sprite_Count(), Sprite_Slots());
    return index >= 0 ? Sprite_Get(index) : nullptr;
}

// A group query: 0 for an invalid group.
template <typename Get>
void GroupValue(const char* name, RValue* result, const RValue* args, int argc, Get get) {
    // Two different failures give two different values: -1 when the room has no world, 0 when the
    // world has no such group.
    CPhysicsWorld* w = World(name, result, -1);
    if (!w) return;
    ParticleGroup* g = w->Group(I(args, argc, 0));
    // get runs only on a group that was found, so the lambdas below may use their references
    // unchecked. The cast lets them return integers or floats alike.
    RValue_AssignReal(result, g ? double(get(*w, *g)) : 0.0);
}

}  // namespace

namespace physics_particles {

// The eight arguments are passed on in the order the game gives them, and the value CreateParticle
// returns replaces the -1.
BUILTIN_HANDLER(Create) {
    if (CPhysicsWorld* w = World("physics_particle_create", result, -1))
        RValue_AssignReal(result, w->CreateParticle(U(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                                    F(args, argc, 4), I(args, argc, 5), F(args, argc, 6), I(args, argc, 7)));
}
BUILTIN_HANDLER(Delete) {
    if (CPhysicsWorld* w = World("physics_particle_delete", result, kNone)) w->DeleteParticle(I(args, argc, 0));
}
BUILTIN_HANDLER(DeleteRegionCircle) {
    if (CPhysicsWorld* w = World("physics_particle_delete_region_circle", result, kNone))
        w->DeleteParticlesInCircle(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2));
}
BUILTIN_HANDLER(DeleteRegionBox) {
    if (CPhysicsWorld* w = World("physics_particle_delete_region_box", result, kNone))
        w->DeleteParticlesInBox(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3));
}
// The world is checked first, then the list, so a call that lacks both raises only the
// missing-world message. An empty list is no error: nothing is deleted.
BUILTIN_HANDLER(DeleteRegionPoly) {
    CPhysicsWorld* w = World("physics_particle_delete_region_poly", result, kNone);
    if (!w) return;
    CDS_List* list = DsList_Lookup(I(args, argc, 0));
    if (!list) return Error_RaiseText("Data structure with index does not exist.");
    if (list->Empty()) return;
    // Pairs of the first 16 values: the polygon takes 8 points at most; an odd last value is dropped.
    float xy[2 * b2_maxPolygonVertices];
    // Integer division drops the odd value: 7 items give 3 pairs and items 0 to 5 are read. With
    // 20 items the 10 pairs are cut to 8, so items 0 to 15 are read; without the cut the loop
    // would write past the end of xy.
    int32_t pairs = list->Size() / 2;
    if (pairs > b2_maxPolygonVertices) pairs = b2_maxPolygonVertices;
    for (int32_t i = 0; i < 2 * pairs; ++i) xy[i] = float(RValue_AsReal(list->GetItem(i)));
    w->DeleteParticlesInPolygon(xy, pairs);
}
BUILTIN_HANDLER(SetFlags) {
    if (CPhysicsWorld* w = World("physics_particle_set_flags", result, kNone)) w->SetParticleFlags(I(args, argc, 0), U(args, argc, 1));
}
BUILTIN_HANDLER(SetCategoryFlags) {
    if (CPhysicsWorld* w = World("physics_particle_set_category_flags", result, kNone))
        w->SetParticleFlagsByCategory(I(args, argc, 0), U(args, argc, 1));
}
BUILTIN_HANDLER(Draw) {
    CPhysicsWorld* w = World("physics_particles_draw", result, kNone);
    if (!w) return;
    if (CSprite* s = SpriteArg(args, argc, 2)) w->DrawParticles(U(args, argc, 0), I(args, argc, 1), s, I(args, argc, 3));
}
// Argument 6 is an angle in degrees and the world takes radians, so 90 becomes about 1.571. The
// sign is kept, unlike the weld joint's reference angle, which is negated.
BUILTIN_HANDLER(DrawExt) {
    CPhysicsWorld* w = World("physics_particles_draw", result, kNone);
    if (!w) return;
    if (CSprite* s = SpriteArg(args, argc, 2))
        w->DrawParticlesExt(U(args, argc, 0), I(args, argc, 1), s, I(args, argc, 3), F(args, argc, 4), F(args, argc, 5),
                            F(args, argc, 6) * kPhysicsPi / 180.0f, I(args, argc, 7), F(args, argc, 8));
}
// The solver is asked directly: 0 means a world without particles, -1 no world.
BUILTIN_HANDLER(Count) {
    if (CPhysicsWorld* w = World("physics_particle_count", result, -1)) RValue_AssignReal(result, w->Particles().GetParticleCount());
}
// The records go into the buffer and result stays at -1, whether or not any were written. With no
// particles the buffer is left untouched.
BUILTIN_HANDLER(GetData) {
    CPhysicsWorld* w = World("physics_particle_data", result, -1);
    if (!w) return;
    if (IBuffer* b = BufferArg(args, argc, 0)) w->WriteAllParticleData(b, U(args, argc, 1));
}
// The particle index comes first and the buffer second. An index outside the current particles
// writes nothing and raises nothing, as WriteParticleData checks the range.
BUILTIN_HANDLER(GetDataParticle) {
    CPhysicsWorld* w = World("physics_particle_get_data_particle", result, -1);
    if (!w) return;
    if (IBuffer* b = BufferArg(args, argc, 1)) w->WriteOneParticleData(I(args, argc, 0), b, U(args, argc, 2));
}
// Starts a group that the shape handlers describe and GroupEnd finishes. These handlers keep
// nothing between calls, so the unfinished group is the world's state and the order of the game's
// calls matters.
BUILTIN_HANDLER(GroupBegin) {
    if (CPhysicsWorld* w = World("physics_particle_group_begin", result, kNone))
        w->BeginParticleGroup(U(args, argc, 0), U(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                              F(args, argc, 5), F(args, argc, 6), F(args, argc, 7), I(args, argc, 8), F(args, argc, 9),
                              F(args, argc, 10), I(args, argc, 11));
}
BUILTIN_HANDLER(GroupCircle) {
    if (CPhysicsWorld* w = World("physics_particle_group_circle", result, kNone)) w->SetGroupShapeCircle(F(args, argc, 0));
}
BUILTIN_HANDLER(GroupBox) {
    if (CPhysicsWorld* w = World("physics_particle_group_box", result, kNone)) w->SetGroupShapeBox(F(args, argc, 0), F(args, argc, 1));
}
// Takes no arguments: the corners follow one at a time through GroupAddPoint, before GroupEnd.
BUILTIN_HANDLER(GroupPolygon) {
    if (CPhysicsWorld* w = World("physics_particle_group_polygon", result, kNone)) w->SetGroupShapePolygon();
}
BUILTIN_HANDLER(GroupAddPoint) {
    if (CPhysicsWorld* w = World("physics_particle_group_add_point", result, kNone))
        w->AddGroupShapePoint(F(args, argc, 0), F(args, argc, 1));
}
// Has no arguments either, as what it makes comes wholly from the calls since GroupBegin. The
// returned value replaces the -1 and is the game's handle for the other group calls.
BUILTIN_HANDLER(GroupEnd) {
    if (CPhysicsWorld* w = World("physics_particle_group_end", result, -1)) RValue_AssignReal(result, w->EndParticleGroup());
}
// Both group ids go to the world unchecked; unlike the queries, this handler does not look them up
// itself.
BUILTIN_HANDLER(GroupJoin) {
    if (CPhysicsWorld* w = World("physics_particle_group_join", result, kNone)) w->JoinParticleGroups(I(args, argc, 0), I(args, argc, 1));
}
BUILTIN_HANDLER(GroupDelete) {
    if (CPhysicsWorld* w = World("physics_particle_group_delete", result, kNone)) w->DeleteParticleGroup(I(args, argc, 0));
}
// A result of 0 can mean an unknown group as well as an empty one.
BUILTIN_HANDLER(GroupCount) {
    GroupValue("physics_particle_group_count", result, args, argc,
               [](CPhysicsWorld&, ParticleGroup& g) { return g.GetParticleCount(); });
}
// An unknown group writes nothing. For a known one the range runs from its buffer index for its
// particle count: index 40 with 10 particles gives records 40 to 49.
BUILTIN_HANDLER(GroupGetData) {
    CPhysicsWorld* w = World("physics_particle_group_get_data", result, -1);
    if (!w) return;
    if (IBuffer* b = BufferArg(args, argc, 1)) w->WriteGroupParticleData(I(args, argc, 0), b, U(args, argc, 2));
}
// Mass and inertia are handed out in the solver's own units; only positions, velocities and the
// radius are divided by the scale.
BUILTIN_HANDLER(GroupGetMass) {
    GroupValue("physics_particle_group_get_mass", result, args, argc, [](CPhysicsWorld&, ParticleGroup& g) { return g.GetMass(); });
}
BUILTIN_HANDLER(GroupGetInertia) {
    GroupValue("physics_particle_group_get_inertia", result, args, argc,
               [](CPhysicsWorld&, ParticleGroup& g) { return g.GetInertia(); });
}
// scale is metres per pixel, so dividing turns metres into room units: 3.2 m at a scale of 0.1 is
// 32 pixels.
BUILTIN_HANDLER(GroupGetCentreX) {
    GroupValue("physics_particle_group_get_centre_x", result, args, argc,
               [](CPhysicsWorld& w, ParticleGroup& g) { return g.GetCenter().x / w.scale; });
}
BUILTIN_HANDLER(GroupGetCentreY) {
    GroupValue("physics_particle_group_get_centre_y", result, args, argc,
               [](CPhysicsWorld& w, ParticleGroup& g) { return g.GetCenter().y / w.scale; });
}
// Velocities scale as lengths do, since the seconds are unchanged: 5 m/s at a scale of 0.05 is 100
// pixels per second.
BUILTIN_HANDLER(GroupGetVelX) {
    GroupValue("physics_particle_group_get_vel_x", result, args, argc,
               [](CPhysicsWorld& w, ParticleGroup& g) { return g.GetLinearVelocity().x / w.scale; });
}
BUILTIN_HANDLER(GroupGetVelY) {
    GroupValue("physics_particle_group_get_vel_y", result, args, argc,
               [](CPhysicsWorld& w, ParticleGroup& g) { return g.GetLinearVelocity().y / w.scale; });
}
// Radians per second become degrees per second, so pi gives 180. The solver's sense of rotation is
// kept.
BUILTIN_HANDLER(GroupGetAngVel) {
    GroupValue("physics_particle_group_get_ang_vel", result, args, argc,
               [](CPhysicsWorld&, ParticleGroup& g) { return g.GetAngularVelocity() * 180.0f / kPhysicsPi; });
}
// Reads the group's position, not the centre that GroupGetCentreX reports, so the two need not
// agree.
BUILTIN_HANDLER(GroupGetX) {
    GroupValue("physics_particle_group_get_x", result, args, argc,
               [](CPhysicsWorld& w, ParticleGroup& g) { return g.GetPosition().x / w.scale; });
}
BUILTIN_HANDLER(GroupGetY) {
    GroupValue("physics_particle_group_get_y", result, args, argc,
               [](CPhysicsWorld& w, ParticleGroup& g) { return g.GetPosition().y / w.scale; });
}
// Nothing here wraps the angle: 7 radians would come out as about 401 degrees.
BUILTIN_HANDLER(GroupGetAngle) {
    GroupValue("physics_particle_group_get_angle", result, args, argc,
               [](CPhysicsWorld&, ParticleGroup& g) { return g.GetAngle() * 180.0f / kPhysicsPi; });
}
BUILTIN_HANDLER(SetGroupFlags) {
    if (CPhysicsWorld* w = World("physics_particle_set_group_flags", result, kNone))
        w->SetParticleGroupFlags(I(args, argc, 0), U(args, argc, 1));
}
// Flags are set as 32-bit values, and a double holds each of those exactly, so no bit is lost on
// the way out.
BUILTIN_HANDLER(GetGroupFlags) {
    GroupValue("physics_particle_get_group_flags", result, args, argc,
               [](CPhysicsWorld&, ParticleGroup& g) { return double(g.GetGroupFlags()); });
}
BUILTIN_HANDLER(GetMaxCount) {
    if (CPhysicsWorld* w = World("physics_particle_max_count", result, -1))
        RValue_AssignReal(result, w->Particles().GetMaxParticleCount());
}
// The solver keeps the radius in metres, so the division happens here; SetRadius passes room units
// and leaves the conversion to the world.
BUILTIN_HANDLER(GetRadius) {
    if (CPhysicsWorld* w = World("physics_particle_radius", result, -1))
        RValue_AssignReal(result, w->Particles().GetRadius() / w->scale);
}
BUILTIN_HANDLER(GetDensity) {
    if (CPhysicsWorld* w = World("physics_particle_density", result, -1)) RValue_AssignReal(result, w->Particles().GetDensity());
}
BUILTIN_HANDLER(GetDamping) {
    if (CPhysicsWorld* w = World("physics_particle_damping", result, -1)) RValue_AssignReal(result, w->Particles().GetDamping());
}
BUILTIN_HANDLER(GetGravityScale) {
    if (CPhysicsWorld* w = World("physics_particle_gravity_scale", result, -1))
        RValue_AssignReal(result, w->Particles().GetGravityScale());
}
// Goes straight to the solver, as a count needs no scaling. The setters below go through the
// world's own methods instead.
BUILTIN_HANDLER(SetMaxCount) {
    if (CPhysicsWorld* w = World("physics_particle_set_max_count", result, kNone)) w->Particles().SetMaxParticleCount(I(args, argc, 0));
}
BUILTIN_HANDLER(SetRadius) {
    if (CPhysicsWorld* w = World("physics_particle_set_radius", result, kNone)) w->SetParticleRadius(F(args, argc, 0));
}
BUILTIN_HANDLER(SetDensity) {
    if (CPhysicsWorld* w = World("physics_particle_set_density", result, kNone)) w->SetParticleDensity(F(args, argc, 0));
}
BUILTIN_HANDLER(SetDamping) {
    if (CPhysicsWorld* w = World("physics_particle_set_damping", result, kNone)) w->SetParticleDamping(F(args, argc, 0));
}
BUILTIN_HANDLER(SetGravityScale) {
    if (CPhysicsWorld* w = World("physics_particle_set_gravity_scale", result, kNone)) w->SetParticleGravityScale(F(args, argc, 0));
}

}  // namespace physics_particles
