#pragma once
// A font of the font table: a bitmap font from the game data (glyph images on a texture page), a
// sprite font (each glyph a sprite frame), or the built-in default font. Glyph records are sorted by
// character code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/assets/font_effects.h"
#include "runner/assets/font_glyph.h"
#include "runner/assets/glyph_cache.h"
#include "runner/draw/text_face.h"

class GameDataFile;
class QBObjectBase;
struct TexturePageEntry;

class CFontVH : public TextFace {
public:
    CFontVH() = default;
    // A sprite font: the map's characters (UTF-8) take the sprite's frames in order; valid is
    // cleared when the sprite does not exist or has no frames.
    CFontVH(int32_t spriteIndex, const char* characterMap, bool proportional, int32_t separation);
    // A FreeType font (font_add) from a font file or face name; valid is cleared when the file cannot
    // be found or FreeType refuses it. First and last are kept within 0 .. 255.
    CFontVH(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last);
    virtual ~CFontVH();
    CFontVH(const CFontVH&) = delete;
    CFontVH& operator=(const CFontVH&) = delete;

    // Frees what the font owns and returns it to the defaults.
    void Clear();
    // Reads the record at `at` in the layout of the file's format version; the glyph records stay
    // inside the file. Throws GameDataError (the font cleared) for a record that does not fit.
    const char* LoadFromChunk(const GameDataFile& file, uint32_t at, uint32_t formatVersion);

    // The glyph of `code`, else the U+25AF glyph, else null (the character is skipped).
    FontGlyph* GetGlyph(uint32_t code, bool forDrawing);
    int GetAdvance(uint32_t code) override;
    bool HasGlyph(uint32_t code) override;
    int GetLineHeight() const override { return int(float(lineHeight) * yScale); }
    // Width of a zero-terminated 32-bit text; no kerning.
    int LineWidth(const uint32_t* text, int spacing) override;
    bool IsFreeType() const { return cache != nullptr; }
    bool IsSDFEnabled() const override { return sdfEnabled; }
    int GetSDFSpread() const { return sdfSpread; }
    // FreeType fonts only: bitmap and sprite fonts keep what their data says.
    void EnableSDF(bool on);
    void SetSDFSpread(int spread);
    // A new plain struct with the 19 effect keys (British spellings).
    QBObjectBase* GetEffects() const;
    // The texture-page entry when there is one.
    TexturePageEntry* GetTexture() const;
    int32_t GetCacheTexture() const { return cacheTexture; }
    void FreeCacheTexture();
    GlyphCache* Cache() const { return cache.get(); }
    // True when a FreeType font could not get its cache texture (it stays valid and draws nothing).
    bool CacheTextureMissing() const { return cacheMissing; }

    int32_t GlyphCount() const { return int32_t(glyphs.size()); }
    FontGlyph* GlyphAt(int32_t i) const { return glyphs[size_t(i)]; }

    std::string name;                      // the face name (a FreeType font's file name)
    uint32_t tpeOffset = 0;                // the game data's entry, 0 for none
    TexturePageEntry* ownedTpe = nullptr;  // the default font's
    float size = 12.0f;                    // the point size it was made at
    // Pixels from a line's top to where glyphs are placed, and from there to the baseline; baseline
    // placement subtracts both from the line height.
    int32_t ascenderOffset = 0;
    int32_t ascender = 0;   // see ascenderOffset
    int32_t sdfSpread = 0;  // pixels of distance field around each SDF glyph; 0 for plain glyphs
    FontEffects effects;    // glow, outline and shadow of SDF text
    int32_t antiAlias = 0;  // 0 off, else the anti-aliasing level the glyphs were made with
    // The character range asked for (FreeType fonts: within 0 .. 255; sprite fonts: the map's span).
    uint32_t first = 32, last = 128;
    int32_t spriteIndex = -1;   // a sprite font's sprite; -1 for other fonts
    int32_t lineHeight = 0;     // pixels, before yScale
    int32_t cacheTexture = -1;  // a FreeType font's glyph cache texture; -1 when none
    float xScale = 1.0f, yScale = 1.0f;  // the game data's scale of every glyph metric
    bool bold = false, italic = false;   // as asked for (FreeType picks the face)
    bool valid = true;        // false when a made font could not be (a missing sprite or file)
    bool sdfEnabled = false;  // glyphs are distance fields, drawn through the SDF passes

    // Text drawing's view of the font (font_text_face.cpp) and its line drawing (font_draw.cpp).
    int UnscaledLineHeight() const override { return lineHeight; }
    float ScaleX() const override { return xScale; }
    float ScaleY() const override { return yScale; }
    float RunWidth(const uint32_t* text, int n, float spacing) override;
    void ShadowOffset(const FontEffects* effects, float* x, float* y) const override;
    bool HasShadowPass(const FontEffects* effects) override;
    void BeginSDFPass(bool shadowPass, const FontEffects* effects) override;
    void EndSDFPass() override;
    void NextSDFPass(const FontEffects* effects) override;
    void DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) override;
    void DrawLineColour(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                        float alpha) override;
    void DrawLineSpaced(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float spacing,
                        float spaceGap, const FontEffects* effects, bool baseline) override;
    void DrawLineTransformed(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                             uint32_t colour, float alpha) override;
    void DrawLineTransformedColour(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                                   uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) override;

    // Adopts records built at run time (sorted by the caller).
    void SetOwnedGlyphs(std::vector<std::unique_ptr<uint16_t[]>> records);

private:
    int32_t Find(uint32_t code) const;  // the glyph's index, or -1
    void LoadFreeType();
    // By character code, ascending: into the game data, ownedGlyphs, or the cache's records.
    std::vector<FontGlyph*> glyphs;
    std::vector<std::unique_ptr<uint16_t[]>> ownedGlyphs;  // records made at run time
    std::vector<uint8_t> fileBytes;  // the face reads from them while it lives
    FT_Face face = nullptr;          // a FreeType font's face; null for others
    std::unique_ptr<GlyphCache> cache;  // a FreeType font's rendered glyphs; null for others
    bool cacheMissing = false;          // the cache texture could not be made
};

// font_add_enable_aa: FreeType fonts added while it is on render anti-aliased (on at start).
void Font_SetAddAntiAlias(bool on);
bool Font_AddAntiAlias();

// Width of n characters of a 32-bit text, stopping at a 0 character; kept in float.
float Font_RunWidth(CFontVH* font, const uint32_t* text, int n, float spacing);
// A new record of the glyph layout with room for `kerningCount` pairs, zeroed.
std::unique_ptr<uint16_t[]> Glyph_Allocate(uint16_t kerningCount);
inline FontGlyph* Glyph_Of(const std::unique_ptr<uint16_t[]>& record) {
    return reinterpret_cast<FontGlyph*>(record.get());
}
