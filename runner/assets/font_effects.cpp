/*
 * One table ties each effect setting's struct key to its field in FontEffects, and both directions
 * walk it: Font_SetEffectsFromStruct copies a struct's members into a font, and
 * CFontVH::GetEffects builds a new struct from the font. A setting added as a table row is
 * therefore both read and reported. Limits are applied on the way in only; reading back gives the
 * stored values.
 */
#include "runner/assets/font_effects.h"

#include <algorithm>

#include "runner/assets/font.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/struct_members.h"

namespace {

enum class Kind { Enable, Number, Colour };

// One key of the settings: where the British spelling is absent the American one is tried.
struct EffectKey {
    const char* key;
    const char* otherSpelling;
    Kind kind;
    // Just the member pointer that matches kind is set; the other two are null and must not be
    // followed.
    bool FontEffects::*flag;
    float FontEffects::*number;
    uint32_t FontEffects::*colour;
    float low, high;  // low > high: unclamped
};

// Low 1 above high 0 marks a row as unclamped, so shadow offsets may be negative or large.
constexpr float kNoClamp = 1, kNoClampHigh = 0;

const EffectKey kKeys[] = {
    {"thickness", nullptr, Kind::Number, nullptr, &FontEffects::thickness, nullptr, -32, 32},
    {"coreColour", "coreColor", Kind::Colour, nullptr, nullptr, &FontEffects::coreColour, 0, 0},
    {"coreAlpha", nullptr, Kind::Number, nullptr, &FontEffects::coreAlpha, nullptr, 0, 1},
    {"glowEnable", nullptr, Kind::Enable, &FontEffects::glowEnabled, nullptr, nullptr, 0, 0},
    {"glowStart", nullptr, Kind::Number, nullptr, &FontEffects::glowStart, nullptr, 0, 64},
    {"glowEnd", nullptr, Kind::Number, nullptr, &FontEffects::glowEnd, nullptr, 0, 64},
    {"glowColour", "glowColor", Kind::Colour, nullptr, nullptr, &FontEffects::glowColour, 0, 0},
    {"glowAlpha", nullptr, Kind::Number, nullptr, &FontEffects::glowAlpha, nullptr, 0, 1},
    {"outlineEnable", nullptr, Kind::Enable, &FontEffects::outlineEnabled, nullptr, nullptr, 0, 0},
    {"outlineDistance", nullptr, Kind::Number, nullptr, &FontEffects::outlineDistance, nullptr, 0, 64},
    {"outlineColour", "outlineColor", Kind::Colour, nullptr, nullptr, &FontEffects::outlineColour, 0, 0},
    {"outlineAlpha", nullptr, Kind::Number, nullptr, &FontEffects::outlineAlpha, nullptr, 0, 1},
    {"dropShadowEnable", nullptr, Kind::Enable, &FontEffects::dropShadowEnabled, nullptr, nullptr, 0, 0},
    {"dropShadowSoftness", nullptr, Kind::Number, nullptr, &FontEffects::dropShadowSoftness, nullptr, 0, 64},
    {"dropShadowOffsetX", nullptr, Kind::Number, nullptr, &FontEffects::dropShadowOffsetX, nullptr, kNoClamp,
     kNoClampHigh},
    {"dropShadowOffsetY", nullptr, Kind::Number, nullptr, &FontEffects::dropShadowOffsetY, nullptr, kNoClamp,
     kNoClampHigh},
    {"dropShadowColour", "dropShadowColor", Kind::Colour, nullptr, nullptr, &FontEffects::dropShadowColour, 0, 0},
    {"dropShadowAlpha", nullptr, Kind::Number, nullptr, &FontEffects::dropShadowAlpha, nullptr, 0, 1},
};

}  // namespace

// Updates in place: a null font or object changes nothing, and "enabled" is not read here, so the
// main switch stays as the caller set it.
void Font_SetEffectsFromStruct(CFontVH* font, QBObjectBase* object) {
    if (!font || !object) return;
    FontEffects& e = font->effects;
    for (const EffectKey& k : kKeys) {
        RValue* v = Struct_GetMember(object, k.key);
        if (!v && k.otherSpelling) v = Struct_GetMember(object, k.otherSpelling);
        // An absent key keeps the font's current value, so a struct may hold just the settings to
        // change.
        if (!v) continue;
        switch (k.kind) {
            case Kind::Enable: e.*k.flag = RValue_ToBool(v); break;
            // The cast keeps the low 32 bits; colours are not range-checked.
            case Kind::Colour: e.*k.colour = uint32_t(RValue_ToInt64(v)); break;
            case Kind::Number: {
                const float f = float(RValue_ToReal(v));
                // With thickness limited to -32..32, 40 is stored as 32. The test on low and high
                // also keeps std::clamp from getting reversed bounds, which is undefined.
                e.*k.number = k.low <= k.high ? std::clamp(f, k.low, k.high) : f;
                break;
            }
        }
    }
}

QBObjectBase* CFontVH::GetEffects() const {
    QBObjectBase* out = ObjectPool_NewStruct();
    RValue v;
    // The switch of font_enable_effects itself, beside the 18 keys a struct can set.
    v.real = effects.enabled ? 1.0 : 0.0;
    v.flags = 0;
    v.kind = KIND_BOOL;
    Struct_SetMember(out, "enabled", &v);
    for (const EffectKey& k : kKeys) {
        switch (k.kind) {
            case Kind::Enable:
                v.real = effects.*k.flag ? 1.0 : 0.0;
                // The value is reused from row to row, so the kind is set again after a number or
                // colour row.
                v.kind = KIND_BOOL;
                break;
            case Kind::Colour: RValue_AssignReal(&v, double(effects.*k.colour)); break;
            case Kind::Number: RValue_AssignReal(&v, double(effects.*k.number)); break;
        }
        // Written under the British key alone, which the reader tries first.
        Struct_SetMember(out, k.key, &v);
    }
    return out;
}
