// The part_type_* built-ins: each checks its type handle and stores its arguments.
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/sprite_facts.h"
#include "runner/assets/resource_args.h"
#include "runner/particles/particle_args.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_types.h"

namespace {
// The checked type of argument 0.
CParticleType* TypeOf(int argc, RValue* args) { return ParticleType_Get(ParticleArg_Type(args, argc, 0)); }
float F(RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
int32_t I(RValue* args, int argc, int i) { return Arg_GetInt32(args, argc, i); }

// Arguments 1-4: min, max, incr, wiggle.
ParticleRange RangeArgs(RValue* args, int argc) {
    // Braces evaluate their items from left to right, so the arguments are read in order, which a
    // plain function call would not promise.
    return {F(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4)};
}

// The member pointer picks which range to fill, so one body serves horizontal size, vertical size,
// speed and direction. Without a type the range arguments are not read at all.
void SetRange(int argc, RValue* args, ParticleRange CParticleType::*range) {
    if (CParticleType* t = TypeOf(argc, args)) t->*range = RangeArgs(args, argc);
}

// Stores the mode and the first n entries from argument 1 on. Entries past n keep their old
// values: TypeColour2 writes colour[0] and colour[1] and leaves colour[2], so readers must go by
// colourMode.
void SetColours(int argc, RValue* args, int32_t mode, int n) {
    CParticleType* t = TypeOf(argc, args);
    if (!t) return;
    t->colourMode = mode;
    for (int k = 0; k < n; ++k) t->colour[k] = I(args, argc, 1 + k);
}
}  // namespace

namespace particle_builtins {

BUILTIN_HANDLER(TypeCreate) { ParticleResult_Ref(result, kRefTypeParticleType, ParticleType_Create()); }
BUILTIN_HANDLER(TypeDestroy) { ParticleType_Destroy(ParticleArg_Type(args, argc, 0)); }
BUILTIN_HANDLER(TypeExists) {
    ParticleResult_Real(result, ParticleType_Exists(ParticleArg_Quiet(args, argc, 0, kRefTypeParticleType)) ? 1 : 0);
}
BUILTIN_HANDLER(TypeClear) { ParticleType_Clear(ParticleArg_Type(args, argc, 0)); }
BUILTIN_HANDLER(TypeShape) {
    if (CParticleType* t = TypeOf(argc, args)) {
        t->shape = I(args, argc, 1);
        // Choosing a shape drops a sprite set earlier. TypeSprite does not do the reverse: it
        // leaves the shape number as it was.
        t->sprite = -1;
    }
}
BUILTIN_HANDLER(TypeSprite) {
    CParticleType* t = TypeOf(argc, args);
    // Read before the null test, so the sprite argument is validated even when argument 0 gives no
    // type.
    const int32_t sprite = Arg_GetRefValidated(args, argc, 1, AssetRefType(ASSET_SPRITE), Sprite_Exists);
    if (!t) return;
    t->sprite = sprite;
    t->animate = Arg_GetBool(args, argc, 2);
    t->stretch = Arg_GetBool(args, argc, 3);
    t->random = Arg_GetBool(args, argc, 4);
}
BUILTIN_HANDLER(TypeSubimage) {
    if (CParticleType* t = TypeOf(argc, args)) t->subimage = I(args, argc, 1);
}
BUILTIN_HANDLER(TypeSize) {
    // The arguments are read once and the same range goes to both axes; TypeSizeX and TypeSizeY
    // change one axis and leave the other.
    if (CParticleType* t = TypeOf(argc, args)) t->sizeX = t->sizeY = RangeArgs(args, argc);
}
BUILTIN_HANDLER(TypeSizeX) { SetRange(argc, args, &CParticleType::sizeX); }
BUILTIN_HANDLER(TypeSizeY) { SetRange(argc, args, &CParticleType::sizeY); }
BUILTIN_HANDLER(TypeScale) {
    if (CParticleType* t = TypeOf(argc, args)) t->xscale = F(args, argc, 1), t->yscale = F(args, argc, 2);
}
BUILTIN_HANDLER(TypeLife) {
    if (CParticleType* t = TypeOf(argc, args)) t->lifeMin = I(args, argc, 1), t->lifeMax = I(args, argc, 2);
}
BUILTIN_HANDLER(TypeStep) {
    CParticleType* t = TypeOf(argc, args);
    const int32_t number = I(args, argc, 1);
    // This second handle does not go through ParticleArg_Type as argument 0 does, and it is stored
    // as an index, not a pointer, so code that uses stepType has to look the type up itself.
    const int32_t type = ParticleArg_TypeUnchecked(args, argc, 2);
    if (t) t->stepNumber = number, t->stepType = type;
}
BUILTIN_HANDLER(TypeDeath) {
    CParticleType* t = TypeOf(argc, args);
    const int32_t number = I(args, argc, 1);
    const int32_t type = ParticleArg_TypeUnchecked(args, argc, 2);
    // Same pattern as TypeStep: both values are read first and stored together only when the type
    // exists.
    if (t) t->deathNumber = number, t->deathType = type;
}
BUILTIN_HANDLER(TypeSpeed) { SetRange(argc, args, &CParticleType::speed); }
BUILTIN_HANDLER(TypeDirection) { SetRange(argc, args, &CParticleType::dir); }
BUILTIN_HANDLER(TypeOrientation) {
    if (CParticleType* t = TypeOf(argc, args)) {
        t->ang = RangeArgs(args, argc);
        // The flag follows the four range values, hence argument 5.
        t->angRelative = Arg_GetBool(args, argc, 5);
    }
}
BUILTIN_HANDLER(TypeGravity) {
    if (CParticleType* t = TypeOf(argc, args)) t->gravAmount = F(args, argc, 1), t->gravDir = F(args, argc, 2);
}
// The mode and the number of values go together: modes 0, 1 and 2 store one, two and three values,
// mode 5 two, and modes 3 and 4 six. A new mode needs its own number that no other handler here
// uses.
BUILTIN_HANDLER(TypeColourMix) { SetColours(argc, args, 5, 2); }
BUILTIN_HANDLER(TypeColourRGB) { SetColours(argc, args, 3, 6); }
BUILTIN_HANDLER(TypeColourHSV) { SetColours(argc, args, 4, 6); }
BUILTIN_HANDLER(TypeColour1) { SetColours(argc, args, 0, 1); }
BUILTIN_HANDLER(TypeColour2) { SetColours(argc, args, 1, 2); }
BUILTIN_HANDLER(TypeColour3) { SetColours(argc, args, 2, 3); }
BUILTIN_HANDLER(TypeAlpha1) {
    // One alpha fills all three points, so values from an earlier TypeAlpha2 or TypeAlpha3 call do
    // not linger.
    if (CParticleType* t = TypeOf(argc, args)) t->alpha1 = t->alpha2 = t->alpha3 = F(args, argc, 1);
}
BUILTIN_HANDLER(TypeAlpha2) {
    if (CParticleType* t = TypeOf(argc, args)) {
        const float a1 = F(args, argc, 1), a2 = F(args, argc, 2);
        // The middle point is the average, which keeps the three points on a straight line: 1 and
        // 0 are stored as 1, 0.5 and 0.
        t->alpha1 = a1, t->alpha2 = (a1 + a2) / 2, t->alpha3 = a2;
    }
}
BUILTIN_HANDLER(TypeAlpha3) {
    if (CParticleType* t = TypeOf(argc, args))
        t->alpha1 = F(args, argc, 1), t->alpha2 = F(args, argc, 2), t->alpha3 = F(args, argc, 3);
}
BUILTIN_HANDLER(TypeBlend) {
    if (CParticleType* t = TypeOf(argc, args)) t->additive = Arg_GetBool(args, argc, 1);
}

}  // namespace particle_builtins
