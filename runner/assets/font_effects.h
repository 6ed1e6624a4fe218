#pragma once
// A font's SDF effect settings (core, glow, outline, drop shadow), set from a struct by
// font_enable_effects and reported as one.
#include <cstdint>

class CFontVH;
class QBObjectBase;

struct FontEffects {
    bool enabled = false;
    float thickness = 0;
    uint32_t coreColour = 0xFFFFFFFF;
    float coreAlpha = 1.0f;
    bool glowEnabled = false;
    float glowStart = 0, glowEnd = 32.0f;
    uint32_t glowColour = 0xFFFFFFFF;
    float glowAlpha = 1.0f;
    bool outlineEnabled = false;
    float outlineDistance = 1.0f;
    uint32_t outlineColour = 0xFFFFFFFF;
    float outlineAlpha = 1.0f;
    bool dropShadowEnabled = false;
    float dropShadowSoftness = 0, dropShadowOffsetX = 0, dropShadowOffsetY = 0;
    uint32_t dropShadowColour = 0xFF000000;
    float dropShadowAlpha = 1.0f;
};

// Reads each key the struct holds into the font's settings, clamped; absent keys change nothing.
void Font_SetEffectsFromStruct(CFontVH* font, QBObjectBase* object);
