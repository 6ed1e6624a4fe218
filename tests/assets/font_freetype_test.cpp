// FreeType fonts: font_add's file search, the glyph table built from the face, and the glyph cache
// rendering into its texture's CPU copy and uploading the cell (the recording device and GL).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "runner/assets/default_font.h"
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/assets/glyph_cache.h"
#include "runner/core/standins/game_header.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/presented_frames.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/font_texture_page_size.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";

// Face characters below U+10000, counted with FreeType itself.
int FaceCharacters(const char* path) {
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, path, 0, &face), 0);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    int n = 0;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        n += c < 0x10000;
    FT_Done_FreeType(lib);
    return n;
}

GRTexture* CacheTexture(const CFontVH& f) { return GR_Texture_GetEntry(f.GetCacheTexture())->texture; }

uint32_t Texel(const GRTexture* t, int x, int y) {
    uint32_t v;
    std::memcpy(&v, t->cpu + (size_t(y) * size_t(t->width) + size_t(x)) * 4, 4);
    return v;
}

template <class Display>
class FreeTypeFonts : public Display {
protected:
    void SetUp() override {
        Display::SetUp();
        Font_Init();
        Font_SetAddAntiAlias(true);
        Font_SetTexturePageSize(1024);
    }
    void TearDown() override {
        Font_Finalise();
        Font_SetAddAntiAlias(true);
        Font_SetTexturePageSize(1024);
        Display::TearDown();
    }
};
using FreeTypeRecording = FreeTypeFonts<vhgfx::NullDisplayTest>;
using FreeTypeGl = FreeTypeFonts<vhgfx::GlDisplayTest>;

TEST_F(FreeTypeRecording, AFileFoundNowhereOrANameWithAPathGivesMinusOne) {
    vhtest::ConsoleCapture capture;
    EXPECT_EQ(Font_AddFile("nofont.ttf", 12, false, false, 32, 127), -1);
    EXPECT_TRUE(capture.Contains("FreeType :: unable to find font file nofont.ttf\n")) << capture.Text();
    EXPECT_EQ(Font_Count(), 0) << "the slot is not kept";
    // The system folders take bare file names: these are never searched there.
    for (const char* name : {"dejavu/DejaVuSans.ttf", "../DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        EXPECT_EQ(Font_AddFile(name, 12, false, false, 32, 127), -1) << name;
}

TEST_F(FreeTypeRecording, TheGlyphTableHoldsTheFaceBelowU10000AndASpace) {
    setenv("XDG_DATA_DIRS", "/usr/share", 1);
    // Found by name in the fonts folders of the data directories, with ".ttf" appended.
    const int32_t index = Font_AddFile("DejaVuSans", 12, true, false, -5, 300);
    ASSERT_EQ(index, 0);
    EXPECT_STREQ(Font_GetName(0), "__newfont0");
    CFontVH* f = Font_Get(0);
    ASSERT_TRUE(f->IsFreeType());
    EXPECT_TRUE(f->bold) << "only stored";
    EXPECT_EQ(f->first, 0u);
    EXPECT_EQ(f->last, 255u);
    EXPECT_EQ(f->antiAlias, 3);
    EXPECT_EQ(f->GlyphCount(), FaceCharacters((std::string(kDejaVuDir) + "/DejaVuSans.ttf").c_str()) + 1);
    int spaces = 0;
    for (int32_t i = 0; i < f->GlyphCount(); ++i) {
        if (i > 0) {
            EXPECT_LE(f->GlyphAt(i - 1)->ch, f->GlyphAt(i)->ch) << i;
        }
        spaces += f->GlyphAt(i)->ch == ' ';
    }
    EXPECT_EQ(spaces, 2);
    EXPECT_GT(f->lineHeight, 12);
    const FontGlyph* a = f->GetGlyph('A', false);
    EXPECT_EQ(a->x, kGlyphNotCached);
    EXPECT_GT(a->w, 0);
    // DejaVu Sans kerns "AV"/"VA": the pairs sit on the second character.
    const FontGlyph* v = f->GetGlyph('V', false);
    EXPECT_LT(v->FindKerning('A'), 0);
    EXPECT_EQ(f->GetGlyph(0x1F600, false)->ch, kGlyphFallback) << "above U+FFFF: the rectangle";
}

TEST(GlyphCacheSize, SmallFacesGetSmallTextures) {
    struct Case {
        int64_t page;
        int advance, lineHeight;
        int64_t records;
        int side;
    };
    for (const Case c : {Case{1024, 20, 20, 1001, 1024}, Case{1024, 20, 20, 101, 256}, Case{0, 20, 20, 10, 0},
                         Case{-64, 20, 20, 10, 0}, Case{int64_t(1) << 40, 20, 20, 1 << 20, 1 << 15}})
        EXPECT_EQ(GlyphCache_TextureSize(c.page, c.advance, c.lineHeight, c.records), c.side) << c.page << " " << c.records;
}

TEST_F(FreeTypeRecording, LevelZeroCachesOnlyWholeCoverageAndClearsTheRestOfTheCell) {
    Font_SetAddAntiAlias(false);
    ASSERT_EQ(Font_AddFile("DejaVuSans.ttf", 12, false, false, 32, 127), 0);
    CFontVH* f = Font_Get(0);
    EXPECT_EQ(f->antiAlias, 0);
    const FontGlyph* g = f->GetGlyph('@', true);
    ASSERT_NE(g->x, kGlyphNotCached);
    const GRTexture* t = CacheTexture(*f);
    ASSERT_NE(t->cpu, nullptr);
    std::set<uint32_t> alphas;
    int inked = 0;
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const uint32_t v = Texel(t, x, y);
            EXPECT_EQ(v & 0xFFFFFF, 0xFFFFFFu);
            alphas.insert(v >> 24);
            const bool inside = x >= g->x && x < g->x + g->w && y >= g->y && y < g->y + g->h;
            if (!inside) {
                EXPECT_EQ(v, kGlyphCacheClearTexel) << x << "," << y;
            }
            inked += (v >> 24) != 0;
        }
    EXPECT_EQ(alphas, (std::set<uint32_t>{0, 255}));
    EXPECT_GT(inked, 10);
}

TEST_F(FreeTypeRecording, TurningSdfOnDropsEveryCachedGlyphAndTheNextDrawRendersAgain) {
    ASSERT_EQ(Font_AddFile("DejaVuSans.ttf", 12, false, false, 32, 127), 0);
    CFontVH* f = Font_Get(0);
    for (char c : {'a', 'b', 'c'}) ASSERT_NE(f->GetGlyph(uint32_t(c), true)->x, kGlyphNotCached);
    f->EnableSDF(true);
    EXPECT_TRUE(f->IsSDFEnabled());
    for (char c : {'a', 'b', 'c'}) {
        EXPECT_EQ(f->GetGlyph(uint32_t(c), false)->x, kGlyphNotCached) << c;
        EXPECT_EQ(f->GetGlyph(uint32_t(c), false)->y, kGlyphNotCached) << c;
    }
    const FontGlyph* a = f->GetGlyph('a', true);
    ASSERT_NE(a->x, kGlyphNotCached);
    // An SDF glyph carries the spread around its outline: wider than the plain bitmap and with
    // partial coverage outside it.
    EXPECT_GT(a->w, 10);
    // A bitmap font ignores the switch.
    CFontVH plain;
    plain.EnableSDF(true);
    EXPECT_FALSE(plain.IsSDFEnabled());
}

// A face whose space is 1643 x 6358 pixels at 48 (a damaged Ogham face): no cell of the texture can
// hold it, so it stays out without a render, with the console line each time it is asked for, and
// the cells stay as they were for the face's other glyphs, plain and as distance fields.
TEST_F(FreeTypeRecording, AGlyphNoCellOfTheTextureCanHoldStaysOutAndTheOthersKeepTheirCells) {
    Runner_SetGameFolder(VH_SOURCE_DIR "/tests/assets/font_files/");
    ASSERT_EQ(Font_AddFile("tall_space.ttf", 48, false, false, 32, 127), 0);
    Runner_SetGameFolder("");
    CFontVH* f = Font_Get(0);
    for (bool sdf : {false, true}) {
        f->EnableSDF(sdf);
        const FontGlyph* mark = f->GetGlyph('!', true);
        ASSERT_NE(mark->x, kGlyphNotCached) << sdf;
        vhtest::ConsoleCapture capture;
        for (int ask = 0; ask < 2; ++ask) EXPECT_EQ(f->GetGlyph(' ', true)->x, kGlyphNotCached) << sdf;
        int lines = 0;
        for (const std::string& line : capture.Taken()) lines += line.find("ERROR: Font cache too small for font glyph") == 0;
        EXPECT_EQ(lines, 2) << capture.Text();
        EXPECT_NE(mark->x, kGlyphNotCached) << "the glyph drawn before keeps its cell";
        EXPECT_NE(f->GetGlyph(0x1681, true)->x, kGlyphNotCached) << "a later glyph gets a cell";
    }
}

TEST_F(FreeTypeRecording, WithOneCellTheBatchIsDrawnBeforeAGlyphOfThisFrameIsEvicted) {
    Font_SetTexturePageSize(20);
    ASSERT_EQ(Font_AddFile("DejaVuSansMono.ttf", 10, false, false, 32, 127), 0);
    CFontVH* f = Font_Get(0);
    const FontGlyph* a = f->GetGlyph('H', true);
    ASSERT_NE(a->x, kGlyphNotCached);
    ASSERT_EQ(f->Cache()->SlotCount(), 1) << "cell " << f->Cache()->CellWidth() << "x" << f->Cache()->CellHeight();
    vhgfx::BatchQuad(f->GetCacheTexture(), 0, 0, 8, 8, 0xFFFFFFFF);
    Null()->calls.clear();
    const FontGlyph* b = f->GetGlyph('N', true);
    ASSERT_EQ(f->Cache()->SlotCount(), 1) << "the same cell size";
    EXPECT_EQ(a->x, kGlyphNotCached) << "evicted";
    EXPECT_NE(b->x, kGlyphNotCached);
    const auto& calls = Null()->calls;
    const auto draw = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Draw", 0) == 0; });
    // The last upload is B's cell (the first use of the texture may upload it whole before the draw).
    const auto upload = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("UpdateTexture", 0) == 0; });
    ASSERT_NE(draw, calls.end());
    ASSERT_NE(upload, calls.rend());
    EXPECT_LT(draw, upload.base() - 1) << "A's quad reaches the device before B overwrites its cell";
}

// Under the GL device the rendered cell reaches the device texture.
TEST_F(FreeTypeGl, AGlyphRendersIntoTheCacheTexture) {
    ASSERT_EQ(Font_AddFile("DejaVuSans.ttf", 16, false, false, 32, 127), 0);
    CFontVH* f = Font_Get(0);
    const FontGlyph* g = f->GetGlyph('W', true);
    ASSERT_NE(g->x, kGlyphNotCached);
    GRTexture* t = CacheTexture(*f);
    ASSERT_TRUE(GR_D3D_PrepareTexture(t));  // the device objects are made on first use
    g = f->GetGlyph('M', true);  // rendered after: its cell is uploaded
    ASSERT_NE(g->x, kGlyphNotCached);
    const std::vector<uint32_t> pixels = Read(t->d3d->texture);
    int inked = 0;
    for (int y = g->y; y < g->y + g->h; ++y)
        for (int x = g->x; x < g->x + g->w; ++x) {
            EXPECT_EQ(pixels[size_t(y) * size_t(t->width) + size_t(x)], Texel(t, x, y));
            inked += (Texel(t, x, y) >> 24) > 128;
        }
    EXPECT_GT(inked, 20);
    // Each presented frame advances the counter the cells are stamped with.
    const int before = Debug_PresentedFrameCount();
    ASSERT_TRUE(GR_D3D_BeginFrame());
    ASSERT_TRUE(GR_D3D_EndFrame(true));
    EXPECT_EQ(Debug_PresentedFrameCount(), before + 1);
}

// The compiled-in default font: made on first need with its page as a texture.
TEST_F(FreeTypeGl, TheDefaultFontIsMadeOnceFromItsRecordWithItsPage) {
    CFontVH* f = DefaultFont();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DefaultFont(), f);
    EXPECT_EQ(Font_Find("builtin"), -1) << "not in the table";
    EXPECT_EQ(f->size, 11.0f);
    EXPECT_TRUE(f->bold);
    EXPECT_EQ(f->first, 32u);
    EXPECT_EQ(f->last, 127u);
    EXPECT_EQ(f->antiAlias, 2);
    ASSERT_EQ(f->GlyphCount(), 96);
    int tallest = 0;
    for (int32_t i = 0; i < 96; ++i) {
        EXPECT_EQ(f->GlyphAt(i)->ch, 32 + i);
        EXPECT_EQ(f->GlyphAt(i)->kerningCount, 0);
        tallest = std::max<int>(tallest, f->GlyphAt(i)->h);
    }
    EXPECT_EQ(f->lineHeight, tallest);
    EXPECT_EQ(f->GetAdvance('W'), f->GetAdvance('i')) << "monospaced";
    const TexturePageEntry* tpe = f->GetTexture();
    ASSERT_NE(tpe, nullptr);
    GRTexture* t = GR_Texture_GetEntry(tpe->texture)->texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tpe->w, t->width);
    EXPECT_EQ(tpe->original_height, t->height);
    ASSERT_TRUE(GR_D3D_PrepareTexture(t));
    const std::vector<uint32_t> pixels = Read(t->d3d->texture);
    const FontGlyph* m = f->GetGlyph('M', true);
    int inked = 0;
    for (int y = m->y; y < m->y + m->h; ++y)
        for (int x = m->x; x < m->x + m->w; ++x) inked += (pixels[size_t(y) * size_t(t->width) + size_t(x)] >> 24) > 128;
    EXPECT_GT(inked, 20);
}

}  // namespace
}  // namespace VH_UNITY_ID
