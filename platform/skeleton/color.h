#pragma once
// Colours of slots and attachments: four channels in [0, 1].

struct spColor {
    float r = 1, g = 1, b = 1, a = 1;  // white, opaque: the tint that changes nothing
};

inline spColor spColor_make(float r, float g, float b, float a) { return spColor{r, g, b, a}; }

// Channels kept to [0, 1].
inline void spColor_clamp(spColor* color) {
    auto clamp01 = [](float& v) { v = v < 0 ? 0 : (v > 1 ? 1 : v); };
    clamp01(color->r);
    clamp01(color->g);
    clamp01(color->b);
    clamp01(color->a);
}
