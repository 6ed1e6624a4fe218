// Fonts: FONT records by hand and from the gamedata tool's writer, the table's slots, glyph lookup and
// widths, sprite fonts and the effect settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/struct_members.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "tests/assets/asset_data.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "tools/gamedata/font_writers.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"
#include "tools/gamedata/texture_writers.h"

namespace VH_UNITY_ID {

namespace {

// A header of `version` and a FONT chunk that `write` fills.
template <typename Write>
std::vector<uint8_t> FileOf(uint32_t version, Write write) {
    // The header's version decides which layout the FONT records are read in, so a test picks the
    // layout by this number. It is narrowed to one byte.
    GameDataWriter w;
    GeneralRecord header;
    header.version = uint8_t(version);
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    write(w.Add(GameData_Tag("FONT")));
    return w.Finish();
}

// A glyph record: code, x, y, w, h, shift, offset, then the kerning pairs.
// A kerning count other than -1 is written in place of the pairs' count.
void Glyph(ChunkBuilder& c, ChunkBuilder::Label at, std::vector<uint16_t> words,
           std::vector<std::pair<uint16_t, int16_t>> kerning = {}, int32_t kerningCount = -1) {
    // Padding comes before Bind so that the label names the aligned start of the record. Bound
    // first, the reference would point at the padding and the fields would be read shifted.
    c.Align(4);
    c.Bind(at);
    for (uint16_t v : words) c.U16(v);
    // The default -1 writes the true number of pairs. Any other count is written as given with no
    // pairs to match, which is how a test claims kerning that is not there. The seven words and
    // this count make 16 bytes, and each pair adds 4.
    c.U16(uint16_t(kerningCount >= 0 ? kerningCount : int32_t(kerning.size())));
    for (auto [other, amount] : kerning) c.U16(other), c.I16(amount);
}

TEST(FontRecords, AVersion17RecordReadsAsItsBytesSay) {
    assettest::LoadedData data;
    data.Bytes(FileOf(17, [](ChunkBuilder& c) {
        // The chunk starts with the number of fonts, then one file offset for each. Ref leaves
        // room for an offset, and Bind settles it once the record's place is known.
        c.U32(1);
        const auto record = c.NewLabel();
        c.Ref(record);
        c.Bind(record);
        c.String("fnt_main");
        c.String("Face");
        // The negative float reads back as 14.5, without its sign. The integer size in the version
        // 16 record below keeps its sign and stays -9.
        c.F32(-14.5f);
        c.U32(1), c.U32(0);
        // The top byte is one above the level: 3 gives level 2. A 0 there, as in the version 16
        // record, gives level 0 and not -1.
        c.U32(0x03AB0041);  // first 'A', an unused byte, anti-aliasing level 2
        c.U32(90);
        // No page entry, so GetTexture must return null instead of following offset 0.
        c.U32(0);
        c.F32(1.5f), c.F32(2.0f);
        // Version 17 has these four fields between the scales and the glyph count. A spread other
        // than 0 is what makes the font a distance field font.
        c.I32(3), c.I32(11), c.I32(4), c.I32(0);  // ascender offset, ascender, spread, line height
        c.U32(2);
        const auto a = c.NewLabel(), b = c.NewLabel();
        c.Ref(a), c.Ref(b);
        // The offset is a signed word, so 0xFFFF is -1. The kerning pair belongs to the second
        // character of a pair: this 'A' moves by -2 when it follows a 'V'.
        Glyph(c, a, {'A', 1, 2, 7, 9, 8, 0xFFFF}, {{'V', -2}});  // offset -1
        Glyph(c, b, {'B', 10, 2, 6, 13, 7, 0});
    }));
    ASSERT_EQ(Font_Count(), 1);
    CFontVH* f = Font_Get(0);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(Font_GetName(0), "fnt_main");
    EXPECT_EQ(f->name, "Face");
    EXPECT_EQ(f->size, 14.5f);
    EXPECT_TRUE(f->bold);
    EXPECT_FALSE(f->italic);
    EXPECT_EQ(f->first, 0x41u);
    EXPECT_EQ(f->antiAlias, 2);
    EXPECT_EQ(f->last, 90u);
    EXPECT_EQ(f->GetTexture(), nullptr);
    EXPECT_EQ(f->xScale, 1.5f);
    EXPECT_EQ(f->yScale, 2.0f);
    EXPECT_EQ(f->ascenderOffset, 3);
    EXPECT_EQ(f->ascender, 11);
    EXPECT_TRUE(f->IsSDFEnabled());
    EXPECT_EQ(f->GetSDFSpread(), 4);
    // The glyphs are 9 and 13 high, so 13 is taken.
    EXPECT_EQ(f->lineHeight, 13) << "0 becomes the largest glyph height";
    // The stored height 13 times the vertical scale 2.0.
    EXPECT_EQ(f->GetLineHeight(), 26);
    const FontGlyph* a = f->GetGlyph('A', false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->offset, -1);
    EXPECT_EQ(a->FindKerning('V'), -2);
    EXPECT_EQ(a->FindKerning('W'), 0);
    EXPECT_EQ(Font_Find("fnt_main"), 0);
    // The lookup goes by resource name; the face name does not match.
    EXPECT_EQ(Font_Find("Face"), -1);
}

TEST(FontRecords, AVersion16RecordHasItsGlyphsAt40AndNoSdf) {
    assettest::LoadedData data;
    data.Bytes(FileOf(16, [](ChunkBuilder& c) {
        c.U32(2);
        // An offset of 0 keeps its place in the table, so the font after it is still index 1.
        c.U32(0);  // an empty slot
        const auto record = c.NewLabel();
        c.Ref(record);
        c.Bind(record);
        c.String("old");
        c.String("Face");
        c.I32(-9);
        c.U32(0), c.U32(1);
        c.U32(32);  // anti-aliasing byte 0: the level stays 0
        c.U32(127);
        c.U32(0);
        c.F32(1), c.F32(1);
        // Ten fields of 4 bytes come before this count, which puts it at byte 40 of the record.
        // The four extra fields of version 17 move it to byte 56.
        c.U32(1);
        const auto g = c.NewLabel();
        c.Ref(g);
        Glyph(c, g, {'x', 0, 0, 5, 6, 6, 0});
    }));
    ASSERT_EQ(Font_Count(), 2);
    EXPECT_FALSE(Font_Exists(0));
    EXPECT_STREQ(Font_GetName(0), "<undefined>");
    CFontVH* f = Font_Get(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, -9.0f);
    EXPECT_TRUE(f->italic);
    EXPECT_EQ(f->antiAlias, 0);
    // The fields that this version does not store must read as 0, not as the words of the glyph
    // list that stand in their place.
    EXPECT_EQ(f->ascenderOffset, 0);
    EXPECT_EQ(f->ascender, 0);
    EXPECT_EQ(f->GetSDFSpread(), 0);
    EXPECT_FALSE(f->IsSDFEnabled());
    EXPECT_EQ(f->lineHeight, 6);
    EXPECT_EQ(f->GlyphCount(), 1);
}

// The ascender fields are not 0 and the line height 15 differs from the tallest glyph's 11, so a
// field that one version drops or another reads from the wrong place shows up in the comparison.
FontWrite Written() {
    FontWrite f;
    f.name = "fnt_tool";
    f.face = "DejaVu Sans";
    f.size = 11;
    f.bold = true;
    f.first = 32;
    f.last = 126;
    f.antiAlias = 3;
    f.tpe = 0;
    f.xScale = 0.5f;
    f.ascenderOffset = -2;
    f.ascender = 9;
    f.sdfSpread = 0;
    f.lineHeight = 15;
    f.glyphs = {{' ', 0, 0, 0, 0, 4, 0, {}}, {'T', 2, 3, 7, 11, 8, 0, {}}, {'o', 9, 3, 6, 11, 7, 1, {{'T', -1}, {'V', -2}}}};
    return f;
}

TEST(FontRecords, AToolWrittenFontReadsBackAsWritten) {
    for (uint32_t version : {16u, 17u}) {
        assettest::LoadedData data;
        const FontWrite w = Written();
        GameDataWriter gw;
        GeneralRecord header;
        header.version = uint8_t(version);
        GameData_WriteGeneral(gw.Add(GameData_Tag("GEN8")), header);
        GameData_WriteTpes(gw.Add(GameData_Tag("TPAG")), {TpeRecord{0, 1, 2, 30, 40, 0, 0, 30, 40, 30, 40, 0}});
        // The empty entry in front puts the font at index 1 and checks that the writer keeps empty
        // slots too.
        GameData_WriteFonts(gw.Add(GameData_Tag("FONT")), {std::nullopt, w}, 1, version);
        data.Bytes(gw.Finish());
        ASSERT_EQ(Font_Count(), 2) << version;
        CFontVH* f = Font_Get(1);
        ASSERT_NE(f, nullptr) << version;
        EXPECT_STREQ(Font_GetName(1), "fnt_tool");
        EXPECT_EQ(f->name, "DejaVu Sans");
        EXPECT_EQ(f->size, 11.0f);
        EXPECT_TRUE(f->bold);
        EXPECT_EQ(f->first, 32u);
        EXPECT_EQ(f->last, 126u);
        EXPECT_EQ(f->antiAlias, 3);
        EXPECT_NE(f->tpeOffset, 0u) << "the entry's offset in the file";
        EXPECT_EQ(f->xScale, 0.5f);
        EXPECT_EQ(f->ascenderOffset, version >= 17 ? -2 : 0);
        EXPECT_EQ(f->ascender, version >= 17 ? 9 : 0);
        // Version 16 stores no line height, so it falls back to the tallest glyph: the largest of
        // 0, 11 and 11.
        EXPECT_EQ(f->lineHeight, version >= 17 ? 15 : 11);
        ASSERT_EQ(f->GlyphCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            const GlyphWrite& g = w.glyphs[size_t(i)];
            const FontGlyph* r = f->GlyphAt(i);
            // The whole record is compared at once, so a failure prints all of its fields. The
            // kerning count is among them: 2 for 'o', 0 for the others.
            EXPECT_EQ(std::vector<int>({r->ch, r->x, r->y, r->w, r->h, r->shift, r->offset, r->kerningCount}),
                      std::vector<int>({g.ch, g.x, g.y, g.w, g.h, g.shift, g.offset, int(g.kerning.size())}))
                << i;
        }
        EXPECT_EQ(f->GetGlyph('o', false)->FindKerning('V'), -2);
    }
}

// A record whose glyph list or kerning pairs do not fit leaves its slot empty with a console line;
// the other fonts load.
TEST(FontRecords, AGlyphOrKerningThatDoesNotFitLeavesTheSlotEmpty) {
    struct Case {
        const char* what;
        uint32_t glyphOffset;  // 0: the real record
        uint16_t kerningCount;
        uint32_t glyphCount;
    };
    // Each row breaks one thing. The first offset is even but far past the end, the second lies
    // inside the file but is odd. 0xFFFF pairs would need 262140 bytes. 0x40000000 glyph offsets
    // of 4 bytes come to exactly 2^32, which is 0 in 32 bits, so a size check in that width would
    // let the count through.
    const Case cases[] = {
        {"glyph outside the file", 0x7FFFFFF0, 0, 1},
        {"odd glyph offset", 1, 0, 1},
        {"kerning count past the end", 0, 0xFFFF, 1},
        {"glyph count past the end", 0, 0, 0x40000000},
    };
    assettest::LoadedData data;
    vhtest::ConsoleCapture capture;
    for (const Case& k : cases) {
        // Without this, the console line of the case before could satisfy the check for this one.
        capture.Clear();
        data.Bytes(FileOf(17, [&](ChunkBuilder& c) {
            c.U32(2);
            const auto bad = c.NewLabel(), good = c.NewLabel();
            c.Ref(bad), c.Ref(good);
            // Both records are written by the same code and differ only in the broken value, so
            // the good one shows that the layout itself is right.
            for (const auto label : {bad, good}) {
                c.Bind(label);
                c.String("f");
                c.String("Face");
                // Twelve zero words after the two strings fill the version 17 record up to its
                // glyph count at byte 56.
                for (int i = 0; i < 12; ++i) c.U32(0);
                c.U32(label == bad ? k.glyphCount : 1);
                const auto g = c.NewLabel();
                if (label == bad && k.glyphOffset)
                    c.U32(k.glyphOffset);
                else
                    c.Ref(g);
                // The glyph is written even where the bad record's offset does not lead to it, so
                // the offset is the single reason for the failure.
                Glyph(c, g, {'a', 0, 0, 1, 1, 1, 0}, {}, label == bad ? k.kerningCount : 0);
            }
        }));
        // The failed font still counts, so the good one keeps index 1 and references to it stay
        // right.
        EXPECT_EQ(Font_Count(), 2) << k.what;
        EXPECT_FALSE(Font_Exists(0)) << k.what;
        EXPECT_TRUE(Font_Exists(1)) << k.what;
        EXPECT_TRUE(capture.Contains("FONT: font 0: ")) << k.what << ": " << capture.Text();
    }
}

// A font of glyphs with these codes and shifts (records owned by the font).
std::unique_ptr<CFontVH> FontOf(std::vector<std::pair<uint16_t, int16_t>> glyphs) {
    // Nothing here sorts the glyphs, so callers list their codes in ascending order, as the tables
    // built from faces and sprites have them.
    auto font = std::make_unique<CFontVH>();
    std::vector<std::unique_ptr<uint16_t[]>> records;
    for (auto [code, shift] : glyphs) {
        // A record is raw 16-bit storage with room for the given number of kerning pairs, none
        // here; Glyph_Of views it as a glyph.
        records.push_back(Glyph_Allocate(0));
        Glyph_Of(records.back())->ch = code;
        Glyph_Of(records.back())->shift = shift;
    }
    // The font takes over the records, so glyph pointers got from it are good only while it lives.
    font->SetOwnedGlyphs(std::move(records));
    return font;
}

TEST(FontGlyphs, AMissingCodeFallsBackToTheRectangleElseTakesNoSpace) {
    auto with = FontOf({{'A', 7}, {'B', 9}, {kGlyphFallback, 5}});
    EXPECT_EQ(with->GetGlyph('A', true)->ch, 'A');
    EXPECT_EQ(with->GetGlyph('Z', false)->ch, kGlyphFallback);
    EXPECT_EQ(with->GetGlyph(0x1F600, false)->ch, kGlyphFallback) << "above U+FFFF";
    // The advance is that of the rectangle that stands in for 'Z'.
    EXPECT_EQ(with->GetAdvance('Z'), 5);
    auto without = FontOf({{'A', 7}, {'B', 9}});
    // With no rectangle in the font the lookup gives null, so callers must test the pointer before
    // they use it.
    EXPECT_EQ(without->GetGlyph('Z', false), nullptr);
    EXPECT_EQ(without->GetAdvance('Z'), 0);
    const uint32_t text[] = {'A', 'Z', 'B', 0};
    // The second argument is the spacing between characters, not a length; the text ends at its 0.
    // The width is 7 for 'A', nothing for 'Z' and 9 for 'B'.
    EXPECT_EQ(without->LineWidth(text, 0), 16);
}

TEST(FontGlyphs, MetricsThatDoNotFitTheRecordAreClampedNotWrapped) {
    // Wrapping to 16 bits would give -3 as 65533 and 70000 as 4464, both plausible sizes that
    // nothing later could tell from real ones.
    EXPECT_EQ(Glyph_ClampU16(-3), 0);
    EXPECT_EQ(Glyph_ClampU16(70000), 0xFFFF);
    EXPECT_EQ(Glyph_ClampU16(17), 17);
    // Wrapped, -40000 would turn into 25536 and change its sign.
    EXPECT_EQ(Glyph_ClampI16(-40000), INT16_MIN);
    EXPECT_EQ(Glyph_ClampI16(40000), INT16_MAX);
    EXPECT_EQ(Glyph_ClampI16(-7), -7);
}

TEST(FontGlyphs, WidthsTruncateAsTheyGo) {
    auto f = FontOf({{'A', 7}, {'B', 9}});
    f->xScale = 1.5f;
    const uint32_t ab[] = {'A', 'B', 0};
    // The glyphs scale to 10.5 and 13.5. LineWidth drops the fraction after the first, 10 + 2 +
    // 13.5 = 25.5, and again at the end, which leaves 25.
    EXPECT_EQ(f->LineWidth(ab, 2), 25);  // trunc(10.5) + 2 + 13.5
    // Font_RunWidth takes a count and then the spacing, and keeps fractions: 10.5 + 2 + 13.5 = 26.
    // The two measures of the same text may therefore differ by a pixel.
    EXPECT_FLOAT_EQ(Font_RunWidth(f.get(), ab, 2, 2), 26.0f);
    EXPECT_FLOAT_EQ(Font_RunWidth(f.get(), ab, 1, 2), 10.5f) << "no spacing after the last of the run";
    const uint32_t stop[] = {'A', 0, 'B', 0};
    // The count allows three characters but the 0 ends the run after 'A', and no spacing is added
    // for a character that is not reached.
    EXPECT_FLOAT_EQ(Font_RunWidth(f.get(), stop, 3, 2), 10.5f) << "stops at a 0 character";
}

using SpriteFonts = spritetest::SpriteData<vhgfx::GlDisplayTest>;

// Three frames on a 12 x 2 page: each 4 wide, their opaque columns 1..2, 0..3 and 2..2.
constexpr const char* kFrames = R"(,
      "tpes": [{"x": 0, "y": 0, "w": 4, "h": 2, "texture": 0},
               {"x": 5, "y": 0, "w": 2, "h": 2, "x_offset": 1, "original_width": 4, "original_height": 2,
                "texture": 0},
               {"x": 8, "y": 0, "w": 1, "h": 2, "x_offset": 3, "original_width": 4, "original_height": 2,
                "texture": 0}],
      "sprites": [{"name": "spr_letters", "frames": [0, 1, 2], "collision_kind": 0}])";
// Page columns 0..3 hold frame 0, columns 5..6 frame 1 and column 8 frame 2. The entries' offsets
// place them at columns 0..3, 1..2 and 3 of their 4-wide frames.
const std::vector<std::string> kRows = {"####.##.#...", "####.##.#..."};

TEST_F(SpriteFonts, ProportionalGlyphsTakeTheCropAndTheSpaceTheWidest) {
    Load(kRows, kFrames);
    // The map gives frame 0 to 'c', frame 1 to 'a' and frame 2 to 'b', so that the sorted glyph
    // order differs from the frame order.
    const int32_t index = Font_AddSpriteString(0, "cab", 1, 1);
    ASSERT_EQ(index, 0);
    EXPECT_STREQ(Font_GetName(0), "__newfont0");
    CFontVH* f = Font_Get(0);
    EXPECT_EQ(f->name, "spr_letters");
    EXPECT_EQ(f->spriteIndex, 0);
    ASSERT_EQ(f->GlyphCount(), 4) << "a space is added";
    // Sorted: ' ', 'a' (frame 1), 'b' (frame 2), 'c' (frame 0).
    const FontGlyph* a = f->GetGlyph('a', false);
    // A sprite font's glyph has no rectangle on a page; its width field holds the number of the
    // frame to draw.
    EXPECT_EQ(a->w, 1) << "the frame index";
    EXPECT_EQ(a->shift, 3);  // crop 2 + separation 1
    // The offset is minus the first opaque column, which pulls the drawn frame left so that its
    // ink starts at the pen. Frame 2 starts at column 3, hence -3 for 'b' below.
    EXPECT_EQ(a->offset, -1);
    // The crop is the full 4 columns, plus separation 1.
    EXPECT_EQ(f->GetGlyph('c', false)->shift, 5);
    EXPECT_EQ(f->GetGlyph('b', false)->offset, -3);
    EXPECT_EQ(f->GetGlyph(' ', false)->shift, 5) << "the largest shift";
    // Frames run from 0 to 2, so 3 is one past the last and marks a glyph without a picture.
    EXPECT_EQ(f->GetGlyph(' ', false)->w, 3);
    EXPECT_EQ(f->first, uint32_t(' '));
    // The last character is counted from the first by the number of glyphs, 32 + 4 = 36, although
    // the codes in the table reach up to 'c'.
    EXPECT_EQ(f->last, uint32_t(' ') + 4);
    EXPECT_EQ(f->lineHeight, 2);
}

TEST_F(SpriteFonts, FixedWidthGlyphsAndConsecutiveCharacters) {
    Load(kRows, kFrames);
    ASSERT_EQ(Font_AddSprite(0, 'x', 0, 2), 0);
    CFontVH* f = Font_Get(0);
    // Without proportional spacing the shift is the sprite's width 4 plus separation 2, for the
    // added space as well.
    for (uint32_t c : {'x', 'y', 'z', ' '}) EXPECT_EQ(f->GetGlyph(c, false)->shift, 6) << char(c);
    EXPECT_EQ(f->GetGlyph('x', false)->offset, 0);
    // A map with a space keeps it as a frame; a map longer than the frames is cut.
    ASSERT_EQ(Font_AddSpriteString(0, "a bcdef", 1, 0), 1);
    // Three frames take the first three of the seven characters: 'a', the space and 'b'. As the
    // map has its own space, no fourth glyph is added.
    EXPECT_EQ(Font_Get(1)->GlyphCount(), 3);
    // Here 1 is a real frame number: the space was the second character of the map.
    EXPECT_EQ(Font_Get(1)->GetGlyph(' ', false)->w, 1);
    // An empty map has no glyph to measure the space by: it is as wide as the sprite.
    ASSERT_EQ(Font_AddSpriteString(0, "", 1, 1), 2);
    // The sprite's width 4 plus separation 1.
    EXPECT_EQ(Font_Get(2)->GetGlyph(' ', false)->shift, 5);
    EXPECT_EQ(Font_AddSprite(7, 'x', 0, 2), -1) << "no such sprite";
    EXPECT_EQ(Font_Count(), 3);

    // Replacing keeps the slot's name; a failed replacement keeps the old font.
    EXPECT_TRUE(Font_ReplaceSpriteString(1, 0, "Q", 0, 0));
    EXPECT_STREQ(Font_GetName(1), "__newfont1");
    EXPECT_NE(Font_Get(1)->GetGlyph('Q', false), nullptr);
    // Sprite 9 does not exist. The new font has to be made before the old one is given up, or the
    // slot would be left empty.
    EXPECT_FALSE(Font_ReplaceSprite(1, 9, 'a', 0, 0));
    EXPECT_NE(Font_Get(1)->GetGlyph('Q', false), nullptr);
    // Three fonts exist, so index 3 is just past the table's count.
    EXPECT_FALSE(Font_ReplaceSprite(3, 0, 'a', 0, 0));

    // Deleting empties the slot and keeps the count; the table grows five slots at a time.
    EXPECT_TRUE(Font_Delete(1));
    // The slot is still inside the table but empty, and deleting it again must report failure.
    EXPECT_FALSE(Font_Delete(1));
    EXPECT_EQ(Font_Count(), 3);
    EXPECT_STREQ(Font_GetName(1), "<undefined>");
    EXPECT_EQ(Font_Find("__newfont1"), -1);
    EXPECT_EQ(Font_Capacity(), 5);
    // New fonts go to the end and do not fill the emptied slot 1, so the count goes from 3 to 6,
    // and the sixth slot makes the capacity grow from 5 to 10.
    for (int i = 0; i < 3; ++i) Font_AddSprite(0, 'a', 1, 0);
    EXPECT_EQ(Font_Count(), 6);
    EXPECT_EQ(Font_Capacity(), 10);
    std::vector<int32_t> ids;
    Font_ListIds(ids);
    // Index 1 is left out because its slot is still empty, though it is included in the count.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2, 3, 4, 5}));
}

RValue Number(double v) {
    RValue r;
    // This sets the kind along with the value; the number itself is then overwritten with the
    // double, which may have a fraction.
    RValue_InitFromInt(&r, 0);
    r.real = v;
    return r;
}

TEST(FontEffectSettings, StructKeysAreClampedAndReportedWithBritishSpellings) {
    auto f = FontOf({});
    QBObjectBase* s = ObjectPool_NewStruct();
    // Thickness, glow end and core alpha lie outside their ranges on purpose. The core colour
    // comes in the American spelling alone, the outline colour in both with different values.
    const std::pair<const char*, double> keys[] = {
        {"thickness", 40}, {"glowEnd", 100}, {"coreAlpha", -1}, {"coreColor", 0x123456},
        {"outlineColour", 0xFF}, {"outlineColor", 0xEE}, {"dropShadowOffsetX", -500}, {"glowEnable", 1}};
    for (auto [key, value] : keys) {
        RValue v = Number(value);
        Struct_SetMember(s, key, &v);
    }
    Font_SetEffectsFromStruct(f.get(), s);
    const FontEffects& e = f->effects;
    EXPECT_EQ(e.thickness, 32);
    EXPECT_EQ(e.glowEnd, 64);
    EXPECT_EQ(e.coreAlpha, 0);
    // The American key is read because the British one is absent.
    EXPECT_EQ(e.coreColour, 0x123456u);
    EXPECT_EQ(e.outlineColour, 0xFFu) << "the British spelling first";
    EXPECT_EQ(e.dropShadowOffsetX, -500) << "unclamped";
    EXPECT_TRUE(e.glowEnabled);
    EXPECT_EQ(e.glowStart, 0) << "absent keys stay";
    // No key was given for it, so it keeps its default, with the top byte full.
    EXPECT_EQ(e.dropShadowColour, 0xFF000000u);

    // The way back writes a new struct with British keys, whichever spelling was read.
    QBObjectBase* out = f->GetEffects();
    EXPECT_EQ(out->MemberCount(), 19);
    for (const char* key : {"coreColour", "glowColour", "outlineColour", "dropShadowColour"})
        EXPECT_NE(Struct_GetMember(out, key), nullptr) << key;
    EXPECT_EQ(Struct_GetMember(out, "coreColor"), nullptr);
    // The switch was given as the number 1 and comes back as a boolean.
    EXPECT_EQ(RValue_Kind(Struct_GetMember(out, "glowEnable")), uint32_t(KIND_BOOL));
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(out, "thickness")), 32);
    // The colour goes out as an unsigned number, 4278190080; taken as a signed 32-bit value it
    // would be negative.
    EXPECT_EQ(RValue_ToReal(Struct_GetMember(out, "dropShadowColour")), double(0xFF000000u));
}

}  // namespace

namespace {

using ToolFonts = spritetest::SpriteData<vhgfx::GlDisplayTest>;

// The gamedata tool renders each font onto a page of its own: loaded, the glyphs' rectangles on the
// page hold their ink, plain and as a distance field.
TEST_F(ToolFonts, AToolWrittenFontLoadsWithItsPage) {
    // The first font adds 9647, which is U+25AF, the fallback rectangle, to its plain range. The
    // null keeps slot 1 empty, and the third font is a distance field font because of its spread.
    Load({"#"}, R"(, "tpes": [{"x": 0, "y": 0, "w": 1, "h": 1, "texture": 0}],
      "fonts": [{"name": "fnt_plain", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "size": 14,
                 "characters": {"first": 32, "last": 90, "ranges": [[9647, 9647]]}, "ascender_offset": 2},
                null,
                {"name": "fnt_sdf", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "size": 20,
                 "characters": {"ranges": [[65, 70]]}, "sdf_spread": 6, "bold": true}])");
    ASSERT_EQ(Font_Count(), 3);
    EXPECT_FALSE(Font_Exists(1));
    struct Case {
        int32_t index;
        const char* name;
        uint32_t first, last;
        bool sdf;
    };
    // The last character of the first font is 9647 and not 90, since the extra range counts too.
    for (const Case c : {Case{0, "fnt_plain", 32, 9647, false}, Case{2, "fnt_sdf", 65, 70, true}}) {
        CFontVH* f = Font_Get(c.index);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(Font_Find(c.name), c.index);
        EXPECT_EQ(f->first, c.first);
        EXPECT_EQ(f->last, c.last);
        EXPECT_EQ(f->IsSDFEnabled(), c.sdf);
        EXPECT_GT(f->lineHeight, 10);
        const FontGlyph* a = f->GetGlyph('A', true);
        ASSERT_NE(a, nullptr);
        ASSERT_GT(a->w, 0);
        const TexturePageEntry* tpe = f->GetTexture();
        ASSERT_NE(tpe, nullptr) << c.name;
        // The fetch is forced and synchronous because the page is needed on the next lines and no
        // frame runs here to finish a load in the background.
        TexturePage* page = GR_Texture_Fetch(tpe->texture, {.force = true, .synchronous = true});
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->texture, nullptr);
        // The device texture is made on first use, so it has to be prepared before its pixels can
        // be read back.
        ASSERT_TRUE(GR_D3D_PrepareTexture(page->texture));
        const std::vector<uint32_t> pixels = Read(page->texture->d3d->texture);
        int inked = 0, outside = 0;
        for (int y = 0; y < page->texture->height; ++y)
            for (int x = 0; x < page->texture->width; ++x) {
                const bool in = x >= a->x && x < a->x + a->w && y >= a->y && y < a->y + a->h;
                const uint32_t alpha = pixels[size_t(y) * size_t(page->texture->width) + size_t(x)] >> 24;
                if (in) inked += alpha > 128;
                // This picks the column just left of the glyph and the row just above it, corners
                // included. Ink there would bleed into the glyph when it is drawn filtered. Alpha
                // is summed without a threshold, so even a faint pixel fails the test.
                if (!in && (x == a->x - 1 || y == a->y - 1) && x >= a->x - 1 && y >= a->y - 1 &&
                    x <= a->x + a->w && y <= a->y + a->h)
                    outside += alpha;  // the one-pixel border stays clear
            }
        EXPECT_GT(inked, 20) << c.name;
        EXPECT_EQ(outside, 0) << c.name;
    }
    EXPECT_EQ(Font_Get(0)->ascenderOffset, 2);
    // U+4E00 is not in the font, so the lookup lands on the rectangle that was asked for by its
    // number.
    EXPECT_EQ(Font_Get(0)->GetGlyph(0x4E00, false)->ch, kGlyphFallback) << "U+25AF was written";
    // The pair is stored on its second character, so this is 'V' following 'A'.
    EXPECT_LT(Font_Get(0)->GetGlyph('V', false)->FindKerning('A'), 0) << "kerning among the written characters";
}

}  // namespace
}  // namespace VH_UNITY_ID
