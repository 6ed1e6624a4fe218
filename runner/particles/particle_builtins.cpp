/*
 * Binds the script names of the particle and effect functions to their C++ handlers. The table
 * kRows is constant data, and ParticleFunctions_Init walks it once from top to bottom, passing
 * each row to Builtin_Register. No particle work happens here: the handlers are only declared in
 * the header, and this code just takes their addresses. A script name therefore reaches its
 * handler only if it has a row.
 */
#include "runner/particles/particle_builtins.h"

namespace {
using namespace particle_builtins;

// One binding from a script name to a handler. The fields are filled by position in kRows, so
// changing their order here means changing every row.
struct Row {
    const char* name;
    // Several rows may share a handler: part_type_color_mix and part_type_colour_mix both lead to
    // TypeColourMix.
    BuiltinHandler handler;
    // The number of arguments given to Builtin_Register, for example 8 for part_emitter_region.
    // Only part_system_create and part_system_create_layer have -1 instead of a fixed count.
    int argCount;
};

// Eight functions appear under both the "color" and the "colour" spelling, so 78 rows lead to 70
// handlers. A change to the handler or argument count of one spelling must be made to the other as
// well, or the two will behave differently.
constexpr Row kRows[] = {
    {"part_type_create", TypeCreate, 0},
    {"part_type_destroy", TypeDestroy, 1},
    {"part_type_exists", TypeExists, 1},
    {"part_type_clear", TypeClear, 1},
    {"part_type_shape", TypeShape, 2},
    {"part_type_sprite", TypeSprite, 5},
    {"part_type_subimage", TypeSubimage, 2},
    {"part_type_size", TypeSize, 5},
    {"part_type_size_x", TypeSizeX, 5},
    {"part_type_size_y", TypeSizeY, 5},
    {"part_type_scale", TypeScale, 3},
    {"part_type_life", TypeLife, 3},
    {"part_type_step", TypeStep, 3},
    {"part_type_death", TypeDeath, 3},
    {"part_type_speed", TypeSpeed, 5},
    {"part_type_direction", TypeDirection, 5},
    {"part_type_orientation", TypeOrientation, 6},
    {"part_type_gravity", TypeGravity, 3},
    {"part_type_color_mix", TypeColourMix, 3},
    {"part_type_color_rgb", TypeColourRGB, 7},
    {"part_type_color_hsv", TypeColourHSV, 7},
    {"part_type_color1", TypeColour1, 2},
    {"part_type_color2", TypeColour2, 3},
    {"part_type_color3", TypeColour3, 4},
    {"part_type_colour_mix", TypeColourMix, 3},
    {"part_type_colour_rgb", TypeColourRGB, 7},
    {"part_type_colour_hsv", TypeColourHSV, 7},
    {"part_type_colour1", TypeColour1, 2},
    {"part_type_colour2", TypeColour2, 3},
    {"part_type_colour3", TypeColour3, 4},
    {"part_type_alpha1", TypeAlpha1, 2},
    {"part_type_alpha2", TypeAlpha2, 3},
    {"part_type_alpha3", TypeAlpha3, 4},
    {"part_type_blend", TypeBlend, 2},
    {"particle_get_info", GetInfo, 1},
    {"particle_exists", Exists, 1},
    {"part_system_create", SystemCreate, -1},
    {"part_system_destroy", SystemDestroy, 1},
    {"part_system_exists", SystemExists, 1},
    {"part_system_clear", SystemClear, 1},
    {"part_system_draw_order", SystemDrawOrder, 2},
    {"part_system_depth", SystemDepth, 2},
    {"part_system_color", SystemColour, 3},
    {"part_system_colour", SystemColour, 3},
    {"part_system_position", SystemPosition, 3},
    {"part_system_angle", SystemAngle, 2},
    {"part_system_automatic_update", SystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", SystemAutomaticDraw, 2},
    {"part_system_update", SystemUpdate, 1},
    {"part_system_drawit", SystemDrawit, 1},
    {"part_system_create_layer", SystemCreateLayer, -1},
    {"part_system_get_layer", SystemGetLayer, 1},
    {"part_system_layer", SystemLayer, 2},
    {"part_system_global_space", SystemGlobalSpace, 2},
    {"part_system_get_info", SystemGetInfo, 1},
    {"part_particles_create", ParticlesCreate, 5},
    {"part_particles_create_color", ParticlesCreateColour, 6},
    {"part_particles_create_colour", ParticlesCreateColour, 6},
    {"part_particles_burst", ParticlesBurst, 4},
    {"part_particles_clear", ParticlesClear, 1},
    {"part_particles_count", ParticlesCount, 1},
    {"part_emitter_create", EmitterCreate, 1},
    {"part_emitter_destroy", EmitterDestroy, 2},
    {"part_emitter_destroy_all", EmitterDestroyAll, 1},
    {"part_emitter_enable", EmitterEnable, 3},
    {"part_emitter_exists", EmitterExists, 2},
    {"part_emitter_clear", EmitterClear, 2},
    {"part_emitter_region", EmitterRegion, 8},
    {"part_emitter_burst", EmitterBurst, 4},
    {"part_emitter_stream", EmitterStream, 4},
    {"part_emitter_delay", EmitterDelay, 5},
    {"part_emitter_interval", EmitterInterval, 5},
    {"part_emitter_relative", EmitterRelative, 3},
    {"effect_create_below", EffectCreateBelow, 5},
    {"effect_create_above", EffectCreateAbove, 5},
    {"effect_create_layer", EffectCreateLayer, 6},
    {"effect_create_depth", EffectCreateDepth, 6},
    {"effect_clear", EffectClear, 0},
};
}  // namespace

void ParticleFunctions_Init() {
    // Rows are registered in table order, so moving a row or inserting one in the middle changes
    // the order in which Builtin_Register sees the names.
    for (const Row& r : kRows) {
        Builtin_Register(r.name, r.handler, r.argCount);
    }
}
