#pragma once
// A font's SDF effect settings (core, glow, outline, drop shadow), set from a struct by
// font_enable_effects and reported as one.
#include <cstdint>

class CFontVH;
class QBObjectBase;

// Distances are in pixels of the distance field; colours are 0xAABBGGRR words (the alpha byte is
// not used: each part has its own alpha, 0..1).
struct FontEffects {
    bool enabled = false;             // effects draw through the effects pass; off: the plain SDF pass
    float thickness = 0;              // grows (or, below 0, thins) the glyphs' core, -32..32
    uint32_t coreColour = 0xFFFFFFFF;  // the core's colour in the effects pass
    float coreAlpha = 1.0f;
    bool glowEnabled = false;
    float glowStart = 0, glowEnd = 32.0f;  // the glow fades from start to end distance, 0..64
    uint32_t glowColour = 0xFFFFFFFF;
    float glowAlpha = 1.0f;
    bool outlineEnabled = false;
    float outlineDistance = 1.0f;  // the outline's width, 0..64
    uint32_t outlineColour = 0xFFFFFFFF;
    float outlineAlpha = 1.0f;
    bool dropShadowEnabled = false;  // a blurred pass under the text
    // The shadow's blur (0..64) and its offset from the text (unclamped).
    float dropShadowSoftness = 0, dropShadowOffsetX = 0, dropShadowOffsetY = 0;
    uint32_t dropShadowColour = 0xFF000000;
    float dropShadowAlpha = 1.0f;
};

// Reads each key the struct holds into the font's settings, clamped; absent keys change nothing.
void Font_SetEffectsFromStruct(CFontVH* font, QBObjectBase* object);
