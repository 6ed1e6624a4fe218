// part_system_get_info and particle_get_info: a running system or a system asset as nested structs.
#include <string>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_builder.h"
#include "runner/core/struct_members.h"
#include "runner/particles/particle_args.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_system_assets.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"

namespace {

using Members = StructBuilder;

// name_min, name_max, name_incr and name_wiggle, in that order.
void RangeMembers(Members& m, const char* name, const ParticleRange& r) {
    // The joined key is built fresh for each member, so name must be the bare stem: "speed" gives
    // speed_min, while a stem ending in an underscore would give two.
    const std::string base = name;
    m.Real((base + "_min").c_str(), r.min);
    m.Real((base + "_max").c_str(), r.max);
    m.Real((base + "_incr").c_str(), r.incr);
    m.Real((base + "_wiggle").c_str(), r.wiggle);
}

// Flattens one type into the struct m. index is written out as the type's own handle, so a script
// can pass "ind" on to functions that take a type.
void TypeMembers(Members& m, int32_t index, const CParticleType& t) {
    m.Ref("ind", kRefTypeParticleType, index);
    m.Ref("sprite", kRefTypeSprite, t.sprite);
    m.Real("frame", t.subimage);
    m.Bool("animate", t.animate);
    m.Bool("stretch", t.stretch);
    m.Bool("random", t.random);
    m.Real("shape", t.shape);
    // Written out by hand because the axis comes after the underscore: RangeMembers would give
    // size_x_min where the key is size_xmin.
    m.Real("size_xmin", t.sizeX.min);
    m.Real("size_xmax", t.sizeX.max);
    m.Real("size_ymin", t.sizeY.min);
    m.Real("size_ymax", t.sizeY.max);
    m.Real("size_xincr", t.sizeX.incr);
    m.Real("size_yincr", t.sizeY.incr);
    m.Real("size_xwiggle", t.sizeX.wiggle);
    m.Real("size_ywiggle", t.sizeY.wiggle);
    m.Real("xscale", t.xscale);
    m.Real("yscale", t.yscale);
    m.Real("life_min", t.lifeMin);
    m.Real("life_max", t.lifeMax);
    m.Ref("death_type", kRefTypeParticleType, t.deathType);
    m.Real("death_number", t.deathNumber);
    m.Ref("step_type", kRefTypeParticleType, t.stepType);
    m.Real("step_number", t.stepNumber);
    RangeMembers(m, "speed", t.speed);
    RangeMembers(m, "dir", t.dir);
    m.Real("grav_amount", t.gravAmount);
    m.Real("grav_dir", t.gravDir);
    RangeMembers(m, "ang", t.ang);
    m.Bool("ang_relative", t.angRelative);
    // The first three colour parameters go out whatever colourMode is. For the range modes they
    // are bounds of min/max pairs, not colours.
    m.Real("color1", t.colour[0]);
    m.Real("color2", t.colour[1]);
    m.Real("color3", t.colour[2]);
    m.Real("alpha1", t.alpha1);
    m.Real("alpha2", t.alpha2);
    m.Real("alpha3", t.alpha3);
    m.Bool("additive", t.additive);
}

// position is the emitter's place in the list being reported, not its slot in the system. With
// three emitters in a running system, "ind" 0 is slot 2, because SystemInfo turns the order round.
void EmitterMembers(Members& m, int32_t position, const CParticleEmitter& e) {
    m.Real("ind", position);
    m.Text("name", e.name);
    m.Real("mode", e.mode);
    m.Real("number", e.number);
    m.Bool("relative", e.relative);
    // The configured ranges are reported; the time left of a running delay or interval is not.
    m.Real("delay_min", e.delayMin);
    m.Real("delay_max", e.delayMax);
    m.Real("delay_unit", e.delayUnit);
    m.Real("interval_min", e.intervalMin);
    m.Real("interval_max", e.intervalMax);
    m.Real("interval_unit", e.intervalUnit);
    m.Real("xmin", e.xmin);
    m.Real("xmax", e.xmax);
    m.Real("ymin", e.ymin);
    m.Real("ymax", e.ymax);
    m.Real("distribution", e.distribution);
    m.Real("shape", e.shape);
    m.Bool("enabled", e.enabled);
    // A type destroyed since leaves "parttype" undefined.
    LocalValue type;
    type->kind = KIND_UNDEFINED;
    if (const CParticleType* t = ParticleType_Get(e.type)) {
        // The new struct is created in type itself, so what tm fills in is the value handed to
        // "parttype" below.
        Members tm(Struct_NewInto(type.get()));
        TypeMembers(tm, e.type, *t);
    }
    m.Value("parttype", type.get());
}

// The top struct with every member but "emitters", which takes the emitters given in order.
void Info(RValue* result, const char* name, double x, double y, bool oldToNew, bool globalSpace,
          const std::vector<const CParticleEmitter*>& list) {
    // Shared by running systems and assets: x and y are the system's position for the former and
    // the asset's origin for the latter. The list only borrows its emitters, so they must outlive
    // this call.
    Members top(Struct_NewInto(result));
    top.Text("name", name);
    top.Real("xorigin", x);
    top.Real("yorigin", y);
    top.Bool("oldtonew", oldToNew);
    top.Bool("global_space", globalSpace);
    LocalValue emitters;
    // The pointer is set before the kind, so the value never claims to be an array while arr is
    // still unset.
    emitters->arr = RValueArray::Create();
    emitters->kind = KIND_ARRAY;
    for (size_t position = 0; position < list.size(); ++position) {
        LocalValue element;
        Members m(Struct_NewInto(element.get()));
        // The element is filled before it is stored, and an empty list still leaves an empty
        // "emitters" array rather than no member.
        EmitterMembers(m, int32_t(position), *list[position]);
        RValue_SetArrayElement(emitters.get(), element.get(), nullptr, int32_t(position));
    }
    top.Value("emitters", emitters.get());
}

void SystemInfo(RValue* result, const CParticleSystem& s) {
    // Last emitter first, which is the order of the asset the system was made from.
    std::vector<const CParticleEmitter*> list(s.emitters.rbegin(), s.emitters.rend());
    // A system made by a script has asset -1, for which the lookup gives null, so its name is the
    // empty string.
    const CParticleSystemAsset* asset = ParticleSystemAsset_Get(s.asset);
    Info(result, asset ? asset->name.c_str() : "", s.x, s.y, s.oldToNew, s.globalSpace, list);
}

// Emitter indices whose slot is empty are left out and the rest close up: indices 4, 5, 6 with 5
// empty give positions 0 and 1.
void AssetInfo(RValue* result, const CParticleSystemAsset& a) {
    std::vector<const CParticleEmitter*> list;
    for (int32_t index : a.emitters)
        if (const ParticleEmitterAsset* e = ParticleEmitterAsset_Get(index)) list.push_back(&e->emitter);
    // drawOrder 0 means oldest first, the same reading CreateInstance uses.
    Info(result, a.name.c_str(), a.xorigin, a.yorigin, a.drawOrder == 0, a.globalSpace, list);
}
}  // namespace

namespace particle_builtins {

// For a missing system nothing is written to result, and no error is raised here.
BUILTIN_HANDLER(SystemGetInfo) {
    const int32_t ps = ParticleArg_System(args, argc, 0);
    if (const CParticleSystem* s = ParticleSystem_Get(ps)) SystemInfo(result, *s);
}

BUILTIN_HANDLER(GetInfo) {
    // A reference carries its type in the upper 32 bits. A plain number is not KIND_REF, so it
    // goes to the asset branch even when a running system has that index.
    if (argc > 0 && args[0].kind == KIND_REF && uint32_t(uint64_t(args[0].i64) >> 32) == kRefTypeParticleSystem) {
        const int32_t ps = ParticleArg_System(args, argc, 0);
        if (const CParticleSystem* s = ParticleSystem_Get(ps)) SystemInfo(result, *s);
        // Returns even when the system is gone, so a dead system reference is never retried as an
        // asset index.
        return;
    }
    // Anything else is read as a system asset.
    const int32_t index = int32_t(Arg_GetRefRaw(args, argc, 0, kRefTypeParticleAsset, false));
    // Unlike a missing system, a missing asset raises an error.
    if (const CParticleSystemAsset* a = ParticleSystemAsset_Get(index)) AssetInfo(result, *a);
    else Error_Raise("%s particle system resource %d does not exist", Builtin_CurrentName(), index);
}

BUILTIN_HANDLER(Exists) {
    const int32_t index = int32_t(Arg_GetRefRaw(args, argc, 0, kRefTypeParticleAsset, true));
    result->kind = KIND_BOOL;
    // Negative and past-the-end indices give a null asset, so they answer false.
    result->real = ParticleSystemAsset_Get(index) ? 1 : 0;
}

}  // namespace particle_builtins
