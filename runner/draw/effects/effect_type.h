#pragma once
// Effect types: a named filter (drawn through a shader) or script effect (a struct built by a
// constructor script) with typed parameters and their defaults, read from a JSON description.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

enum EffectKind : int32_t { EFFECT_KIND_NONE = 0, EFFECT_KIND_FILTER = 1, EFFECT_KIND_SCRIPT = 2 };
enum EffectValueKind : int32_t {
    EFFECT_VALUE_NONE = 0,
    EFFECT_VALUE_FLOAT = 1,
    EFFECT_VALUE_INT = 2,
    EFFECT_VALUE_BOOL = 3,
    EFFECT_VALUE_SAMPLER = 4,
};

struct EffectParameter {
    std::string name;         // the shader uniform, also the member name on FX objects
    std::string displayName;  // for editors; "" when the description gives none
    float timePeriod = 0;  // time modulation; 0 is off
    int32_t kind = EFFECT_VALUE_NONE;  // EffectValueKind; none: the parameter holds no values
    int32_t elements = 0;   // values per item (a colour is 4)
    int32_t arraySize = 0;  // items; 0 is a single item
    // One entry per value: floats, ints and bools widened to double; sampler defaults are names.
    std::vector<double> defaults;
    std::vector<std::string> samplerDefaults;  // sprite names, one per sampler value
    std::vector<double> min, max;  // per value, for floats and ints only; empty when not given
    bool repeat = false;  // sampler: the texture wraps (else it clamps)
    bool filter = false;  // sampler: linear filtering (else point)

    // elements x max(array size, 1).
    int32_t ValueCount() const;
    bool HasDefaults() const { return !defaults.empty() || !samplerDefaults.empty(); }
};

// How many FX objects and filter hosts point at a type. A type copied or assigned keeps its own count:
// the objects point at the type, not at its contents.
struct EffectTypeUsers {
    std::atomic<int32_t> count{0};  // a retired type is freed once this falls to 0
    EffectTypeUsers() = default;
    EffectTypeUsers(const EffectTypeUsers&) {}
    EffectTypeUsers& operator=(const EffectTypeUsers&) { return *this; }
};

struct EffectType {
    std::string name;         // as the game names the type ("<name>_info" globals and fx_create)
    std::string displayName;  // for editors; "" when the description gives none
    std::string target;  // the shader for a filter, the constructor script for a script effect
    int32_t kind = EFFECT_KIND_NONE;  // EffectKind; none for a description that was not JSON
    std::vector<EffectParameter> parameters;  // in declaration order; a repeated name keeps its first
    mutable EffectTypeUsers users;  // counted by const users too

    // The parameter declared first under name, or null.
    const EffectParameter* Find(const char* name) const;
};

// Fills the type from the JSON text; false (the type left empty, of no kind) for text that is not
// JSON. A description without "name" keeps the name the type already has.
bool EffectType_ParseInfo(EffectType& type, const char* text);
// The type named by rule: "effect_" and "_effect_" names are script effects built by the script of
// that name, any other a filter drawn by the shader of the name followed by "_shader".
void EffectType_SetDefault(EffectType& type, const char* name);
