/*
 * Declares the entry point that registers the particle functions and the handlers it registers.
 * Each handler is declared through the BUILTIN_HANDLER macro, inside a namespace that keeps short
 * names such as Exists and GetInfo from clashing with others. A new function needs a declaration
 * here, a definition and a row in the registration table.
 */
#pragma once
// The "Particle.." built-ins: the part_* and particle_* functions over the particle tables, and the
// ready-made effects (effect_*).
#include "runner/core/builtin_table.h"

// Registers the 78 names in their order.
void ParticleFunctions_Init();

namespace particle_builtins {
BUILTIN_HANDLER(TypeCreate);
BUILTIN_HANDLER(TypeDestroy);
BUILTIN_HANDLER(TypeExists);
BUILTIN_HANDLER(TypeClear);
BUILTIN_HANDLER(TypeShape);
BUILTIN_HANDLER(TypeSprite);
BUILTIN_HANDLER(TypeSubimage);
BUILTIN_HANDLER(TypeSize);
BUILTIN_HANDLER(TypeSizeX);
BUILTIN_HANDLER(TypeSizeY);
BUILTIN_HANDLER(TypeScale);
BUILTIN_HANDLER(TypeLife);
BUILTIN_HANDLER(TypeStep);
BUILTIN_HANDLER(TypeDeath);
BUILTIN_HANDLER(TypeSpeed);
BUILTIN_HANDLER(TypeDirection);
BUILTIN_HANDLER(TypeOrientation);
BUILTIN_HANDLER(TypeGravity);
// The Colour handlers are declared once and registered under two spellings.
BUILTIN_HANDLER(TypeColourMix);
BUILTIN_HANDLER(TypeColourRGB);
BUILTIN_HANDLER(TypeColourHSV);
BUILTIN_HANDLER(TypeColour1);
BUILTIN_HANDLER(TypeColour2);
BUILTIN_HANDLER(TypeColour3);
BUILTIN_HANDLER(TypeAlpha1);
BUILTIN_HANDLER(TypeAlpha2);
BUILTIN_HANDLER(TypeAlpha3);
BUILTIN_HANDLER(TypeBlend);
// This and Exists serve particle_get_info and particle_exists, apart from the type and system
// handlers with similar names.
BUILTIN_HANDLER(GetInfo);
BUILTIN_HANDLER(Exists);
BUILTIN_HANDLER(SystemCreate);
BUILTIN_HANDLER(SystemDestroy);
BUILTIN_HANDLER(SystemExists);
BUILTIN_HANDLER(SystemClear);
BUILTIN_HANDLER(SystemDrawOrder);
BUILTIN_HANDLER(SystemDepth);
BUILTIN_HANDLER(SystemColour);
BUILTIN_HANDLER(SystemPosition);
BUILTIN_HANDLER(SystemAngle);
BUILTIN_HANDLER(SystemAutomaticUpdate);
BUILTIN_HANDLER(SystemAutomaticDraw);
BUILTIN_HANDLER(SystemUpdate);
BUILTIN_HANDLER(SystemDrawit);
BUILTIN_HANDLER(SystemCreateLayer);
BUILTIN_HANDLER(SystemGetLayer);
BUILTIN_HANDLER(SystemLayer);
BUILTIN_HANDLER(SystemGlobalSpace);
BUILTIN_HANDLER(SystemGetInfo);
// The Colour variant takes six arguments, one more than this one.
BUILTIN_HANDLER(ParticlesCreate);
BUILTIN_HANDLER(ParticlesCreateColour);
BUILTIN_HANDLER(ParticlesBurst);
BUILTIN_HANDLER(ParticlesClear);
BUILTIN_HANDLER(ParticlesCount);
// EmitterCreate and EmitterDestroyAll are registered with one argument, the other emitter handlers
// with two or more.
BUILTIN_HANDLER(EmitterCreate);
BUILTIN_HANDLER(EmitterDestroy);
BUILTIN_HANDLER(EmitterDestroyAll);
BUILTIN_HANDLER(EmitterEnable);
BUILTIN_HANDLER(EmitterExists);
BUILTIN_HANDLER(EmitterClear);
BUILTIN_HANDLER(EmitterRegion);
BUILTIN_HANDLER(EmitterBurst);
BUILTIN_HANDLER(EmitterStream);
BUILTIN_HANDLER(EmitterDelay);
BUILTIN_HANDLER(EmitterInterval);
BUILTIN_HANDLER(EmitterRelative);
// The below and above variants take five arguments, the layer and depth ones six.
BUILTIN_HANDLER(EffectCreateBelow);
BUILTIN_HANDLER(EffectCreateAbove);
BUILTIN_HANDLER(EffectCreateLayer);
BUILTIN_HANDLER(EffectCreateDepth);
BUILTIN_HANDLER(EffectClear);
}  // namespace particle_builtins
