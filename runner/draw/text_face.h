#pragma once
// A font as text drawing sees it. Fonts live in the assets area, above this one: the font class
// implements this face and the assets area installs where faces come from.
#include <cstdint>

struct FontEffects;

class TextFace {
public:
    // Line height times the font's y scale, truncated; and the record's own value.
    virtual int GetLineHeight() const = 0;
    virtual int UnscaledLineHeight() const = 0;
    virtual float ScaleX() const = 0;
    virtual float ScaleY() const = 0;
    // Unscaled shift, no kerning; 0 for a character without a glyph.
    virtual int GetAdvance(uint32_t code) = 0;
    // Whether the font has the character's own glyph (not the stand-in drawn for a missing one).
    virtual bool HasGlyph(uint32_t code) = 0;
    // Width of a zero-terminated line with the x scale, no kerning.
    virtual int LineWidth(const uint32_t* text, int spacing) = 0;
    // Width of at most n characters, kept in float.
    virtual float RunWidth(const uint32_t* text, int n, float spacing) = 0;
    virtual bool IsSDFEnabled() const = 0;

    // The drop shadow offset of `effects`, or of the font's own settings when null.
    virtual void ShadowOffset(const FontEffects* effects, float* x, float* y) const = 0;
    virtual bool HasShadowPass(const FontEffects* effects) = 0;
    virtual void BeginSDFPass(bool shadowPass, const FontEffects* effects) = 0;
    virtual void EndSDFPass() = 0;
    // From the shadow pass straight to the normal one of the same text.
    virtual void NextSDFPass(const FontEffects* effects) {
        EndSDFPass();
        BeginSDFPass(false, effects);
    }

    // One line of 32-bit code points each; angles in degrees, colours 24-bit.
    virtual void DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) = 0;
    virtual void DrawLineColour(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha) = 0;
    virtual void DrawLineSpaced(float x, float y, const uint32_t* text, uint32_t colour, float alpha,
                                float spacing, float spaceGap, const FontEffects* effects, bool baseline) = 0;
    virtual void DrawLineTransformed(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                                     uint32_t colour, float alpha) = 0;
    virtual void DrawLineTransformedColour(float x, float y, const uint32_t* text, float xscale, float yscale,
                                           float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                           float alpha) = 0;

protected:
    ~TextFace() = default;
};

// Where faces come from: the font at an index (null when there is none), the default font (made on
// first use) and the number of font slots (empty ones included).
struct TextFaceSource {
    TextFace* (*find)(int32_t index) = nullptr;  // the font in a slot; null for an empty or unknown one
    TextFace* (*fallback)() = nullptr;           // the default font, made on first use
    int32_t (*count)() = nullptr;                // font slots, empty ones included
};
// Returns true, so an installer can be a static initialiser's value.
bool TextFaces_Install(const TextFaceSource& source);
// The source installed now.
const TextFaceSource& TextFaces_Installed();
