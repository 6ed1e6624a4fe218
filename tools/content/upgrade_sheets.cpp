/*
 * Renders each entry of the upgrade tables to its own PNG, two panels side by side. The texts and
 * the card width are read once and a font is rasterised once per table; every entry then starts on
 * a fresh canvas. Default offsets and factors give way to the entry's own numbers before DrawLine
 * blends glyph alpha into the pixels.
 */
#include "tools/content/upgrade_sheets.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tools/content/content_texts.h"
#include "tools/content/upgrade_fit.h"
#include "tools/content/upgrade_tables.h"

namespace fs = std::filesystem;

namespace {
// The card's offsets of line 1 and 2 before the lookup, by language code.
void DefaultOffsets(int code, double* y1, double* y2) {
    *y1 = -42, *y2 = 18;
    // The comma joins both assignments under the one condition. Code 0 is Arabic, 8 Hindi, 9
    // Russian and 10 to 12 Chinese, Japanese and Korean.
    if (code == 0) *y1 = -37, *y2 = 23;
    if (code == 8) *y1 = -40, *y2 = 20;
    if (code == 9) *y1 = -40, *y2 = 16;
    if (code >= 10 && code <= 12) *y1 = -44, *y2 = 18;
}

struct Canvas {
    int width, height;
    std::vector<uint8_t> rgba;
    Canvas(int w, int h, uint32_t colour) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4) {
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = uint8_t(colour >> 16), rgba[i + 1] = uint8_t(colour >> 8), rgba[i + 2] = uint8_t(colour), rgba[i + 3] = 255;
    }
    void Blend(int x, int y, uint8_t alpha) {
        // Pixels outside the canvas are dropped, so an overlong line is clipped at the image edge
        // instead of writing past the buffer.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        // Moves each channel towards white: 90 at alpha 120 becomes 90 + 165 * 120 / 255 = 167,
        // and alpha 255 gives 255.
        for (int k = 0; k < 3; ++k) p[k] = uint8_t(p[k] + (255 - p[k]) * alpha / 255);
    }
    void Frame(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x) Blend(x, y0, 120), Blend(x, y1, 120);
        for (int y = y0; y <= y1; ++y) Blend(x0, y, 120), Blend(x1, y, 120);
    }
};

// The line centred on (cx, cy), its glyphs narrowed by `scale` (nearest sample).
void DrawLine(Canvas& c, const RasterFont& font, const std::string& line, double scale, int cx, int cy) {
    // A first pass without a callback only measures, since the left edge must be known before any
    // glyph is drawn.
    const double width = Upgrade_LayOut(font, line, nullptr) * scale;
    const double left = cx - width / 2, top = cy - font.lineHeight / 2.0;
    Upgrade_LayOut(font, line, [&](const GlyphWrite& g, double pen) {
        const int cols = int(std::ceil(g.w * scale));
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < cols; ++col) {
                // At scale 0.75 a glyph 10 wide fills 8 columns, and column 7 samples source
                // column 9. The clamp keeps a rounded-up quotient inside the glyph.
                const int sx = std::min(int(g.w) - 1, int(col / scale));
                const uint8_t a = font.rgba[((size_t(g.y) + size_t(row)) * size_t(font.width) + size_t(g.x) + size_t(sx)) * 4 + 3];
                c.Blend(int(left + (pen + g.offset) * scale) + col, int(top) + row, a);
            }
    });
}
}  // namespace

void Upgrade_WriteCardSheets(const fs::path& folder, const fs::path& out) {
    const double cardWidth = Upgrade_CardTextWidth(folder);
    const TextTables texts = ContentTexts_Read(folder);
    for (const UpgradeTable& t : texts.upgrades) {
        // The table's language is a position in this list, not the code DefaultOffsets takes:
        // English is at position 2 with code 1.
        const UpgradeLanguage& language = kUpgradeLanguageList[size_t(t.language)];
        const RasterFont font = Upgrade_Rasterise(folder, t, texts.shaped.glyphs);
        const fs::path dir = out / language.name;
        fs::create_directories(dir);
        const int panel = int(cardWidth) + 60, height = 220;
        for (const UpgradeEntry& e : t.entries) {
            Canvas c(panel * 2, height, 0x5A3A22);
            double y[3] = {0, 0, 51}, scale[3] = {1, 1, 1};
            DefaultOffsets(language.code, &y[0], &y[1]);
            for (const auto& [name, value] : e.numbers) {
                // The last digit picks the line, so "scale2" gives index 1. Upgrade_ReadTable
                // accepts only digits 1 to 3, which keeps it within the arrays.
                const int n = name.back() - '1';
                (name[0] == 'y' ? y : scale)[n] = value;
            }
            for (int state = 0; state < 2; ++state) {
                const int cx = panel * state + panel / 2, cy = height / 2;
                c.Frame(cx - int(cardWidth / 2), 4, cx + int(cardWidth / 2), height - 5);
                for (size_t n = 0; n < e.stored.size(); ++n) {
                    // Without a price (state 1) the card moves its first two lines 12 lower.
                    const double shift = state == 1 && n < 2 ? 12 : 0;
                    // Offsets count from the middle row, 110: an English second line at 18 is
                    // centred on row 128, or 140 in the right panel.
                    DrawLine(c, font, e.stored[n], scale[n], cx, cy + int(std::lround(y[n] + shift)));
                }
            }
            const std::vector<uint8_t> png = Font_EncodePng(c.rgba, c.width, c.height);
            std::ofstream(dir / (e.key + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
    }
}
