// Text drawing through the draw_text*, string_* and draw_set_* built-ins with a tool-written font
// on the recording device: breaking, placement, the glyph quads, measuring, the font and alignment
// state, and text-element layout.
#include <cmath>

#include "runner/assets/default_font.h"
#include "runner/draw/layer_elements.h"
#include "runner/gfx/render_state.h"
#include "runner/draw/text_layout.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "runner/shell/support.h"
#include "tests/assets/font_draw_data.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using fonttest::Call;
using fonttest::Wide;
using TextDraw = fonttest::TextData<vhgfx::NullDisplayTest>;

constexpr double kWhite = 0xFFFFFF;

// The cast suits ASCII: where char is signed, a byte above 127 would turn into a huge code point.
int Advance(CFontVH* f, char c) { return f->GetAdvance(uint32_t(c)); }
// Measures with no extra letter spacing. The temporary from Wide lives until the end of the full
// expression, long enough for the call.
int Width(CFontVH* f, const char* s) { return f->LineWidth(Wide(s).data(), 0); }

// Lines the text breaks into, counted by its height with a separation of 1000.
int Lines(const char* text, double width) {
    // A text of n lines is one line height plus n - 1 separations high. With a line height of 17,
    // three lines give 2017, and (2017 - 17) / 1000 + 1 = 3. Empty text has height 0 and is
    // counted as no lines.
    const double h = Call("string_height_ext", {text, 1000.0, width}).Real();
    return h == 0 ? 0 : int(std::lround((h - Font_Get(0)->GetLineHeight()) / 1000.0)) + 1;
}

TEST_F(TextDraw, LineEndsBreakOnceAndOnlyBreakSpacesWrap) {
    const int w = Advance(Text(), 'A') + 1;  // room for A, not for what follows
    struct Case {
        const char* text;
        double width;
        int lines;
    };
    // A pair of different line-end characters is one break, in either order; a repeated one breaks
    // again, so "\r\r\n" is a lone return followed by a pair. U+00A0 and U+2007 hold a word
    // together while U+3000 wraps like a space. Width -1 turns wrapping off. The literals are
    // split before B because B is a hex digit and would be read as part of the escape.
    for (const Case c : {Case{"A\r\nB", -1, 2}, Case{"A\n\rB", -1, 2}, Case{"A\n\nB", -1, 3},
                         Case{"A\r\n\nB", -1, 3}, Case{"A\r\r\nB", -1, 3}, Case{"", -1, 0},
                         Case{"A\xC2\xA0" "B", double(w), 1}, Case{"A\xE2\x80\x87" "B", double(w), 1},
                         Case{"A\xE3\x80\x80" "B", double(w), 2}, Case{"A B", double(w), 2},
                         Case{"A\r\nB", double(w), 2}})
        EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " width " << c.width;
    // Drawn, the second line sits one line height below the first.
    const auto v = Drawn([] { Call("draw_text", {10.0, 20.0, "A\r\nB"}); });
    // Two quads and nothing for the line end; vertex 6 is the first corner of B.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[6].y - v[0].y, float(Text()->GetLineHeight()));
}

TEST_F(TextDraw, AWordWiderThanTheWidthStaysWholeAndOneSpaceAtTheWrapIsDropped) {
    // Room for a single W: the five-letter word is far too wide, but a word is not cut inside.
    const double w = Advance(Text(), 'W') + 1;
    EXPECT_EQ(Lines("WWWWW", w), 1);
    EXPECT_EQ(Call("string_width_ext", {"WWWWW", -1.0, w}).Real(), Width(Text(), "WWWWW"));
    // The space after AB would still fit in this width and C would not, so a space wrongly kept at
    // the wrap would show in the measured width.
    const int room = Width(Text(), "AB") + Advance(Text(), ' ') + 1;
    EXPECT_EQ(Lines("AB CD", room), 2);
    EXPECT_EQ(Call("string_width_ext", {"AB CD", -1.0, double(room)}).Real(),
              std::max(Width(Text(), "AB"), Width(Text(), "CD")))
        << "the space at the wrap point is not counted on either line";
}

TEST_F(TextDraw, ARunOfSpacesWiderThanTheWidthGivesEmptyLines) {
    // The tests that call the layout functions directly, without a text built-in, call this first
    // so that the current font's face is the one measured with.
    Text_CurrentFace();
    // Room for A and two spaces, so the run of spaces has to be spread over several lines.
    const int width = Advance(Text(), 'A') + 2 * Advance(Text(), ' ');
    TextLineList list;
    GR_Text_BreakLines("A                    B", width, &list);
    ASSERT_GE(list.count, 3);
    // The first line ends right after A: the spaces that would have fitted behind it are not kept.
    EXPECT_EQ(list.head->text[0], uint32_t('A'));
    EXPECT_EQ(list.head->text[1], 0u);
    int empty = 0;
    // An empty line is still a node in the list: its text is just the terminator and it measures
    // 0.
    for (TextLine* l = list.head; l; l = l->next) empty += l->text[0] == 0 && Text()->LineWidth(l->text, 0) == 0;
    EXPECT_GE(empty, 1);
    // Spaces left over from the run may lead the last line, so they are skipped to find B.
    const uint32_t* last = list.tail->text;
    while (*last == ' ') ++last;
    EXPECT_EQ(last[0], uint32_t('B'));
}

TEST_F(TextDraw, AWidthBelowTheFirstCharacterSaysSoAndDrawsNothing) {
    // The capture has to exist before the draw. Unlike a long word in a width that holds its first
    // letter, which stays whole, a width of 1 cannot take even the A, so no vertices come out.
    vhtest::ConsoleCapture console;
    EXPECT_TRUE(Drawn([] { Call("draw_text_ext", {0.0, 0.0, "AB", -1.0, 1.0}); }).empty());
    EXPECT_EQ(console.Text(), "string \"AB\" with width 1 - unable to fit\ncallstack - \n");
}

TEST_F(TextDraw, ATruncatedSequenceAtTheEndStopsTheText) {
    Text_CurrentFace();
    TextLineList list;
    // 0xE2 opens a three-byte UTF-8 sequence and its last byte is missing. The text ends before
    // the sequence, with no replacement character and no read past the terminator.
    GR_Text_BreakLines("AB\xE2\x82", -1, &list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.length, 2);
    EXPECT_EQ(list.head->text[2], 0u);
}

// The first glyph quad's top-left corner.
struct Corner {
    float x, y;
};

TEST_F(TextDraw, CentredAndMiddleTextIsPlacedAsEachOperationPlacesIt) {
    // An odd width is needed to tell integer halving from float halving, and which text has one
    // depends on the font's metrics, so the first fitting candidate is taken.
    const char* odd = nullptr;
    for (const char* s : {"A", "AB", "ABC", "W", "Wi", "AW", "ABCD"})
        if (!odd && Width(Text(), s) % 2 == 1) odd = s;
    ASSERT_NE(odd, nullptr);
    const int w = Width(Text(), odd);
    const FontGlyph* first = Text()->GetGlyph(uint32_t(odd[0]), false);
    Call("draw_set_halign", {1.0});
    // Works back from the first vertex to the pen position: a quad starts at pen + glyph offset -
    // 1, the 1 being the border. The y is left as drawn; top below accounts for it.
    auto start = [&](auto draw) {
        const auto v = Drawn(draw);
        EXPECT_FALSE(v.empty());
        return v.empty() ? Corner{0, 0} : Corner{v[0].x - float(first->offset) + 1, v[0].y};
    };
    // Plain drawing halves the width as an integer and transformed drawing as a float: for a width
    // of 9, the text starts at 96 here and at 95.5 there.
    EXPECT_FLOAT_EQ(start([&] { Call("draw_text", {100.0, 50.0, odd}); }).x, float(100 - w / 2));
    EXPECT_FLOAT_EQ(start([&] { Call("draw_text_transformed", {100.0, 50.0, odd, 1.0, 1.0, 0.0}); }).x,
                    100.0f - float(w) / 2.0f);

    Call("draw_set_halign", {0.0});
    Call("draw_set_valign", {1.0});
    const int h = Text()->GetLineHeight();
    const float top = -2.0f - 1.0f;  // ascender offset 2, one-texel border
    // Middle alignment takes off half the line height and half the separation, each as an integer.
    // With a line height of 17 that is 100 - 8 - 15 = 77, before top is added.
    EXPECT_FLOAT_EQ(start([] { Call("draw_text_ext", {0.0, 100.0, "A\nB", 30.0, -1.0}); }).y,
                    float(100 - h / 2 - 15) + top);
    // The colour variant centres differently: it counts two lines of 30 and takes off half of
    // that, 30, whatever the line height is.
    EXPECT_FLOAT_EQ(start([] {
                        Call("draw_text_ext_colour", {0.0, 100.0, "A\nB", 30.0, -1.0, kWhite, kWhite, kWhite, kWhite, 1.0});
                    }).y,
                    float(100 - 30) + top);
    Call("draw_set_valign", {2.0});
    // Bottom alignment takes off the whole block, one line height plus one separation: with a line
    // height of 17, 100 - 17 - 30 = 53 before top.
    EXPECT_FLOAT_EQ(start([] { Call("draw_text_ext", {0.0, 100.0, "A\nB", 30.0, -1.0}); }).y,
                    float(100 - h - 30) + top);
}

TEST_F(TextDraw, AGlyphQuadTakesItsImageWithABorderAndTheClampedAlpha) {
    const FontGlyph* a = Text()->GetGlyph('A', false);
    const TexturePageEntry* tpe = Text()->GetTexture();
    // The page is fetched for its texel size, which turns the glyph's texel position into the
    // texture coordinates checked below.
    const TexturePage* page = GR_Texture_Fetch(tpe->texture, {.viaGroup = true});
    ASSERT_NE(page, nullptr);
    Call("draw_set_colour", {double(0x123456)});
    const auto v = Drawn([] { Call("draw_text", {10.0, 20.0, "A"}); });
    ASSERT_EQ(v.size(), 6u);
    // The quad reaches one texel past the glyph's image on each side, hence the -1 here and the +
    // 2 in the sizes. The texture coordinates widen by the same texel, so the image is not
    // stretched.
    EXPECT_FLOAT_EQ(v[0].x, 10.0f + float(a->offset) - 1);
    EXPECT_FLOAT_EQ(v[0].y, 20.0f - 2 - 1);
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, float(a->w + 2));
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, float(a->h + 2));
    EXPECT_FLOAT_EQ(v[0].u, float(tpe->x + a->x - 1) * page->texelWidth);
    EXPECT_FLOAT_EQ(v[2].v, float(tpe->y + a->y + a->h + 1) * page->texelHeight);
    EXPECT_EQ(v[0].colour, 0xFF123456u);

    struct Case {
        double alpha;
        uint32_t byte;
    };
    // Alpha is clamped to 0..1 before it becomes a byte, and the byte is cut, not rounded: 0.5 *
    // 255 = 127.5 gives 127.
    for (const Case c : {Case{1.2, 255}, Case{-0.5, 0}, Case{0.5, 127}}) {
        const auto q = Drawn([&] {
            Call("draw_text_colour", {0.0, 0.0, "A", kWhite, kWhite, kWhite, kWhite, c.alpha});
        });
        ASSERT_EQ(q.size(), 6u);
        EXPECT_EQ(q[0].colour >> 24, c.byte) << c.alpha;
    }

    // The corner id sits in bits 0 and 16 of the vertex colour. The draw colour set above,
    // 0x123456, has both bits clear, so what the mask finds comes from the ids. The switch is
    // turned off right after the draw so that later draws keep their colours.
    Call("shader_enable_corner_id", {1.0});
    const auto ids = Drawn([] { Call("draw_text", {0.0, 0.0, "A"}); });
    Call("shader_enable_corner_id", {0.0});
    ASSERT_EQ(ids.size(), 6u);
    // Top-left, top-right, bottom-right (vertices 0..2), bottom-left (vertex 4).
    const uint32_t expected[4] = {0, 1, 0x10000, 0x10001};
    const int vertex[4] = {0, 1, 2, 4};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ids[size_t(vertex[k])].colour & 0x10001u, expected[k]) << k;
}

TEST_F(TextDraw, AGradientRunsAcrossTheLine) {
    // The four colours go clockwise from the top left: black on the left corners, red on the right
    // ones.
    const auto v = Drawn([] { Call("draw_text_colour", {0.0, 0.0, "AA", 0.0, double(0x0000FF), double(0x0000FF), 0.0, 1.0}); });
    ASSERT_EQ(v.size(), 12u);
    // Red grows from the left edge of the line to the right: the first glyph starts black, the
    // second ends red.
    EXPECT_EQ(v[0].colour & 0xFF, 0u);
    // Vertex 1 is the first glyph's right edge, which lies inside the line and so gets a partial
    // red. A gradient run per glyph would already reach 0xFF here.
    EXPECT_GT(v[1].colour & 0xFF, 0u);
    EXPECT_LT(v[1].colour & 0xFF, 0xFFu);
    EXPECT_EQ(v[7].colour & 0xFF, 0xFFu);
}

TEST_F(TextDraw, MeasuringCountsLineHeightsAndTheWidestLine) {
    const int h = Text()->GetLineHeight();
    // With no separation given, lines are one line height apart; with one given, only the first
    // line counts by its height, so three lines at 10 are h + 20.
    EXPECT_EQ(Call("string_height", {"A\nB\nC"}).Real(), 3 * h);
    EXPECT_EQ(Call("string_height_ext", {"A\nB\nC", 10.0, -1.0}).Real(), h + 20);
    EXPECT_EQ(Call("string_height_ext", {"A\nB", 2.5, -1.0}).Real(), h + 3) << "2.5 rounds away from zero";
    // Empty text measures 0 in both directions, not one line high.
    EXPECT_EQ(Call("string_height", {""}).Real(), 0);
    EXPECT_EQ(Call("string_width", {""}).Real(), 0);
    EXPECT_EQ(Call("string_width", {"A\nWWW\nB"}).Real(), Width(Text(), "WWW"));
}

TEST_F(TextDraw, FontAndAlignmentStateAndItsResetAtGameEnd) {
    // A value out of range raises no error and leaves the alignment at 0.
    EXPECT_EQ(Call("draw_set_halign", {5.0}).error, "");
    EXPECT_EQ(Call("draw_get_halign").Real(), 0);
    Call("draw_set_valign", {2.0});
    EXPECT_EQ(Call("draw_get_valign").Real(), 2);
    fonttest::Called font = Call("draw_get_font");
    // The font comes back as a reference, not a plain number: the upper 32 bits hold the resource
    // type and the lower 32 the index, here 0. The checks further down mask out the index.
    EXPECT_EQ(font.value->kind, uint32_t(KIND_REF));
    EXPECT_EQ(font.value->i64, int64_t(0x1000006) << 32);

    // A deleted font: drawn in the default font, the index kept.
    ASSERT_TRUE(Font_Delete(0));
    // The glyph's width tells which font was used: it is the default font's, plus the two border
    // texels.
    const auto v = Drawn([] { Call("draw_text", {0.0, 0.0, "A"}); });
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, float(DefaultFont()->GetGlyph('A', false)->w + 2));
    EXPECT_EQ(Call("draw_get_font").value->i64 & 0xFFFFFFFF, 0);
    // An index with no font becomes -1, which reads as 0xFFFFFFFF in the lower half.
    Call("draw_set_font", {7.0});
    EXPECT_EQ(Call("draw_get_font").value->i64 & 0xFFFFFFFF, 0xFFFFFFFFu) << "no font 7: the default font";

    Call("draw_set_font", {1.0});
    Call("draw_set_halign", {2.0});
    Call("draw_set_alpha", {0.25});
    // Font, alignments and alpha all differ from their defaults at this point (the vertical
    // alignment since the start of the test), so each check below can fail.
    Draw_ResetState();
    EXPECT_EQ(Call("draw_get_font").value->i64 & 0xFFFFFFFF, 0xFFFFFFFFu);
    EXPECT_EQ(Call("draw_get_halign").Real(), 0);
    EXPECT_EQ(Call("draw_get_valign").Real(), 0);
    EXPECT_EQ(Call("draw_get_alpha").Real(), 1);
}

TEST_F(TextDraw, AnElementJustifiesItsLinesButNotAParagraphsLast) {
    Text_CurrentFace();
    TextLineList list;
    float widest = 0, height = 0;
    // Wide enough for the first three words once their double space has collapsed, with 4 pixels
    // to spare, but not for a fourth word.
    const float frame = float(Width(Text(), "aaa bbb ccc") + 4);
    // The low byte of the alignment is horizontal and the next one vertical: 3 justifies, and 1 <<
    // 8 centres the block in the height of 200.
    GR_Text_LayoutElement("aaa  bbb ccc ddd eee\nfff", &list, frame, 200, 3 | 1 << 8, true, 0, 0, 0, &widest,
                          &height);
    // The lines are "aaa bbb ccc", "ddd eee" and "fff": the first break is a wrap, the second the
    // end of a paragraph.
    ASSERT_EQ(list.count, 3);
    const TextLine* first = list.head;
    EXPECT_EQ(first->words, 3);
    EXPECT_FALSE(first->last);
    // The 4 spare pixels are split over two spaces, so the gap comes to 2.
    EXPECT_FLOAT_EQ(first->gap, (frame - first->width) / 2) << "the free width shared by the two spaces";
    EXPECT_EQ(first->text[3], uint32_t(' '));
    EXPECT_EQ(first->text[4], uint32_t('b')) << "two spaces collapsed to one";
    EXPECT_EQ(first->next->words, 2);
    EXPECT_TRUE(first->next->last);
    EXPECT_EQ(first->next->gap, 0) << "the paragraph's last line is not stretched";
    const float h = float(Text()->lineHeight);
    EXPECT_FLOAT_EQ(height, 3 * h);
    EXPECT_FLOAT_EQ(first->y, (200 - 3 * h) / 2);
    EXPECT_FLOAT_EQ(widest, std::max({first->width, first->next->width, list.tail->width}));

    // Drawn, each word after a space moves by the gap.
    const auto v = Drawn([&] { GR_Text_DrawElementLines(0, 0, &list, 0, nullptr, false); });
    const auto plain = Drawn([&] { Call("draw_text", {0.0, 0.0, "aaa bbb ccc"}); });
    // Spaces make no quads, so the nine letters of the first line take 54 vertices. The second
    // word starts at vertex 18 and the third at 36, after one and two stretched spaces.
    ASSERT_GE(v.size(), 54u);
    EXPECT_FLOAT_EQ(v[18].x - plain[18].x, first->gap);
    EXPECT_FLOAT_EQ(v[36].x - plain[36].x, 2 * first->gap);
}

TEST_F(TextDraw, AnElementWithoutWrappingIsOneLinePerParagraph) {
    Text_CurrentFace();
    TextLineList list;
    float widest = 0, height = 0;
    // Wrapping is off, so the frame width of 10 neither breaks nor clips the lines. The alignment
    // 2 is right, the 1 is added between letters and the 3 between lines.
    GR_Text_LayoutElement("AB\r\nWWW\n\n", &list, 10, 10, 2, false, 1, 3, 5, &widest, &height);
    // The paragraph between the last two line ends is an empty third line; the final line end does
    // not open a fourth.
    ASSERT_EQ(list.count, 3);
    const float wide = float(Text()->LineWidth(Wide("WWW").data(), 1));
    EXPECT_FLOAT_EQ(widest, wide);
    EXPECT_FLOAT_EQ(list.head->x, wide - float(Text()->LineWidth(Wide("AB").data(), 1))) << "right within the widest";
    EXPECT_EQ(list.tail->text[0], 0u);
    const float h = float(Text()->lineHeight);
    EXPECT_FLOAT_EQ(list.tail->y, 2 * (h + 3));
    // Line spacing counts between lines and not after the last one: three heights and two
    // spacings.
    EXPECT_FLOAT_EQ(height, 3 * h + 2 * 3);
}

TEST_F(TextDraw, ASpriteFontDrawsAFramePerGlyphAndOnlyAdvancesForTheSpace) {
    GR_D3D_SetDefaultView(0, 0, 64, 48, 0);
    const int32_t font = Font_AddSprite(0, 'A', 0, 3);  // fixed width: 1 + 3
    ASSERT_GE(font, 0);
    Call("draw_set_font", {double(font)});
    const auto v = Drawn([] { Call("draw_text", {10.0, 20.0, "A A"}); });
    // The space takes room but draws nothing, so there are two quads. Each character advances by
    // 4, which puts the second A at 10 + 4 + 4 = 18.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[6].x, 18);
    const auto t = Drawn([] { Call("draw_text_transformed", {10.0, 20.0, "AA", 2.0, 1.0, 0.0}); });
    ASSERT_EQ(t.size(), 12u);
    // The horizontal scale applies to the advance, separation included: 4 * 2 = 8.
    EXPECT_FLOAT_EQ(t[6].x - t[0].x, 8);
    EXPECT_EQ(Drawn([] { Call("draw_text_colour", {10.0, 20.0, "AA", kWhite, kWhite, kWhite, kWhite, 1.0}); }).size(),
              12u);
}

}  // namespace

namespace {
// A wrapped block is clipped with the stencil only when it overflows its frame by more than 2 pixels:
// the clip writes the frame's shape into the stencil before the glyphs and clears it after them.
TEST_F(TextDraw, AFramedWrappedBlockUsesTheStencilOnlyWhenItOverflowsByMoreThanTwoPixels) {
    Text_CurrentFace();
    const int h = Text()->lineHeight;  // "a\na" is two lines high
    // Gives the number of vertices the block sends. Whatever the clip draws lands in the same
    // ring, so the stencil shows up as extra vertices.
    auto draw = [&](int frameHeight, bool wrap) {
        return Drawn([&] {
            Draw_TextBlock("a\na", 0, 0xFFFFFF, 1, 200, frameHeight, 0, wrap, 0, 0, 0, nullptr, false);
        }).size();
    };
    // A frame this high cannot overflow, so this count is the glyphs alone and the baseline for
    // the cases below.
    const size_t glyphs = draw(1000, true);
    ASSERT_EQ(glyphs, 12u) << "two glyph quads";
    struct Case {
        int frameHeight;
        bool wrap;
        bool stencil;
    };
    // The cases sit on the limit: an overflow of 2 is let through and one of 3 is clipped. The
    // last case has the same overflow of 3 without wrapping, and is not clipped.
    for (const Case c : {Case{2 * h, true, false}, Case{2 * h - 2, true, false}, Case{2 * h - 3, true, true},
                         Case{2 * h - 3, false, false}}) {
        const size_t n = draw(c.frameHeight, c.wrap);
        if (c.stencil)
            EXPECT_GT(n, glyphs) << "frame " << c.frameHeight << ": the frame's shape goes to the stencil";
        else
            EXPECT_EQ(n, glyphs) << "frame " << c.frameHeight << " wrap " << c.wrap << ": no stencil";
        // Checked in each case, since a stencil test left on after the clipped one would affect
        // whatever is drawn next.
        EXPECT_EQ(GR_RenderStates().GetRenderState(RS::stencilenable), 0u) << "the stencil is off again";
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
