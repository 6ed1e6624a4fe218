// Vector sprites: shape data written by the gamedata tool and read through the sprite chunk, drawn by
// the draw built-ins through the call gate (vertices on the recording device, pixels on GL), their
// boxes and run-length masks, damaged records and embedded images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gpu/gpu_types.h"
#include "runner/assets/resource_builtins.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/vector_data.h"
#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/builtin_table.h"
#include "runner/draw/draw_switches.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "tests/assets/builtin_call.h"
#include "tests/assets/sprite_data.h"
#include "tools/gamedata/vector_writers.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

// Describes vector sprites as JSON text or as writer structures, turns them into sprite data with
// the gamedata tool's code, and draws or inspects the sprites that are read back. Most tests load
// a whole game file and draw by calling a built-in by name; the others hand bytes straight to a
// CSprite on the stack. Solid fills and strokes come out as plain vertices, read from the ring
// buffer after a mark, while textured fills are read through the texture helpers. Shape
// coordinates are twentieths of a pixel, so 200 units make 10 pixels. The GL fixture repeats a few
// drawings and checks pixels.
const std::vector<std::string> kPage = {"####", "####", "####", "####"};

// A shape item of one part: a fill (index 0) over the triangles, optionally a stroke.
std::string Shape(const std::string& fill, const std::string& verts, const std::string& tris,
                  const std::string& extra = "") {
    // The stroke colour 4278190335 is 0xFF0000FF: opaque, with red in the lowest byte.
    return R"({"id": 1, "subshapes": [{"fills": [)" + fill + R"(], "strokes": [4278190335],
               "parts": [{"fill": 0, "verts": [)" + verts + R"(], "tris": [)" + tris + "]" + extra + "}]}]}";
}
// A red triangle with corners (0, 0), (10, 0), (0, 10) in pixels.
const std::string kRedTriangle = Shape(R"({"solid": 4278190335})", "0, 0, 200, 0, 0, 200", "0, 1, 2");

// A vector sprite entry of one frame placing item 0 (extra object members in `object`).
std::string Sprite(const std::string& name, const std::string& items, const std::string& object = "",
                   const std::string& more = "") {
    // The bounds go left, right, top, bottom in twentieths of a pixel, so this sprite measures 10
    // x 10 pixels.
    return R"({"name": ")" + name + R"(", "vector": {"items": [)" + items +
           R"(], "bounds": [0, 200, 0, 200], "frames": [{"objects": [{"item": 0)" + object + "}]}]" + more + "}}";
}

// Plain (16-byte) vertices drawn through the batcher since `mark`.
struct PlainVertex {
    // The layout has to match the bytes in the ring, because vertices are copied into this struct
    // as they are: three floats and a colour make 16 bytes.
    float x, y, z;
    uint32_t colour;
};
// Reads the ring from the mark to its used end. This gives sensible vertices only if everything
// drawn since the mark used the 16-byte format.
std::vector<PlainVertex> PlainSince(size_t mark) {
    // Without a flush the pending vertices might not be counted in the used size yet.
    VertexBuilder_Flush();
    uint32_t used = 0;
    GpuBuffer* ring = VertexBuilder_CurrentRingBuffer(&used);
    std::vector<PlainVertex> out;
    // Rounds up to a multiple of the vertex size, where the first plain vertex is expected: a mark
    // of 40 becomes 48, and 48 stays 48.
    mark = (mark + 15) / 16 * 16;
    if (!ring || used <= mark) return out;
    out.resize((used - mark) / sizeof(PlainVertex));
    std::memcpy(out.data(), ring->cpu.data() + mark, out.size() * sizeof(PlainVertex));
    return out;
}

using assettest::Num;

// Adds the built-in call gate and the drawing switches to the sprite fixture, so that one set of
// helpers serves both the recording display and the GL display.
template <class Display>
class VectorSprites : public spritetest::SpriteData<Display> {
protected:
    // Stops early if the built-ins could not be set up. The switches are process-wide, so they are
    // put into a known state here and again in TearDown.
    void SetUp() override {
        if (!this->SetUpBuiltins()) return;
        Draw_ResetSwitches();
        GR_SetSpriteCullOff(1);
    }
    void TearDown() override {
        this->EndBuiltins();
        Draw_ResetSwitches();
        GR_SetSpriteCullOff(0);
        spritetest::SpriteData<Display>::TearDown();
    }
    // Wraps the sprite entries and the optional page entries in the rest of the game description
    // and sets a 64 x 48 view, the size the tiling test has to cover.
    void LoadSprites(const std::string& sprites, const std::string& tpes = "[]") {
        this->Load(kPage, ",\"tpes\": " + tpes + ",\"sprites\": [" + sprites + "]");
        GR_D3D_SetDefaultView(0, 0, 64, 48, 0);
    }
    // Calls a built-in by its name with numbers only and returns the error text, so an empty
    // string means success.
    std::string Call(const char* name, std::vector<double> numbers) {
        std::vector<LocalValue> args;
        for (double d : numbers) args.push_back(Num(d));
        return assettest::CallWith(nullptr, name, std::move(args)).error;
    }
    // Flushes before taking the mark, so that vertices left over from earlier drawing are not
    // counted. Suited to solid fills and strokes; textured fills are read with vhgfx::DrawnBy.
    std::vector<PlainVertex> DrawnPlain(const char* name, std::vector<double> numbers) {
        uint32_t mark = 0;
        VertexBuilder_Flush();
        VertexBuilder_CurrentRingBuffer(&mark);
        EXPECT_EQ(Call(name, std::move(numbers)), "");
        return PlainSince(mark);
    }
};

using VectorSprite = VectorSprites<vhgfx::NullDisplayTest>;
using VectorSpriteOnGl = VectorSprites<vhgfx::GlDisplayTest>;

// Drawn at (8, 8), the corners at 10 pixels land on 18. Both factors of the colour end in a shift
// by 8, which is why a full channel comes out as 0xFE and not 0xFF.
TEST_F(VectorSprite, ASolidTriangleTakesTheInstanceColourAndThePlacedObjectsOffsets) {
    LoadSprites(Sprite("spr_red", kRedTriangle) + "," +
                Sprite("spr_blue", kRedTriangle, R"(, "add": [255, 0, 0, 0])"));
    const std::vector<PlainVertex> white = DrawnPlain("draw_sprite_ext", {0, 0, 8, 8, 1, 1, 0, 0xFFFFFF, 1});
    ASSERT_EQ(white.size(), 3u);
    EXPECT_FLOAT_EQ(white[0].x, 8);
    EXPECT_FLOAT_EQ(white[0].y, 8);
    EXPECT_FLOAT_EQ(white[1].x, 18);
    EXPECT_FLOAT_EQ(white[2].y, 18);
    EXPECT_EQ(white[0].colour, 0xFE0000FEu) << "255 x 255 >> 8, then x 256 >> 8";
    EXPECT_EQ(DrawnPlain("draw_sprite_ext", {0, 0, 8, 8, 1, 1, 0, 0x00FF00, 1})[0].colour, 0xFE000000u)
        << "red times green is black";
    // Channel 2 reads 0xFF while red reads 0xFE: the offset is added after the multiplication and
    // so does not lose the one that the shift costs.
    EXPECT_EQ(DrawnPlain("draw_sprite_ext", {1, 0, 8, 8, 1, 1, 0, 0xFFFFFF, 1})[0].colour, 0xFEFF00FEu)
        << "the first stored offset lands on channel 2";
    // Scaled 2 about the origin (0, 0), turned 90 degrees: (10, 0) goes to (0, -20).
    const std::vector<PlainVertex> turned = DrawnPlain("draw_sprite_ext", {0, 0, 8, 8, 2, 2, 90, 0xFFFFFF, 1});
    ASSERT_EQ(turned.size(), 3u);
    // The turned offset (0, -20) is added to the position (8, 8), which gives (8, -12).
    EXPECT_NEAR(turned[1].x, 8, 1e-4);
    EXPECT_NEAR(turned[1].y, -12, 1e-4);
    EXPECT_EQ(Sprite_Get(0)->width, 10) << "trunc(right) of the timeline without masks";
    EXPECT_EQ(Sprite_Get(0)->numFrames, 1);
}

TEST_F(VectorSprite, FillsWithoutATextureDrawNothingButTheirStrokeStillDraws) {
    // The stroke has its own small triangle of 20 units, 1 pixel, so its vertices cannot be
    // mistaken for those of the 10-pixel fill.
    const std::string stroke = R"(, "stroke": 0, "stroke_verts": [0, 0, 20, 0, 0, 20], "stroke_tris": [0, 1, 2])";
    // A bitmap fill naming item 5, defined after the shape; a gradient of kind 2, which gets no texture.
    const std::string later = Shape(R"({"bitmap": 5})", "0, 0, 200, 0, 0, 200", "0, 1, 2", stroke);
    // The first sprite does contain item 5, but only after the shape that names it; the second has
    // no item 5 at all. Both have to end in a fill without a texture.
    LoadSprites(Sprite("spr_later", later + R"(, {"id": 5, "png": "page.png"})") + "," +
                Sprite("spr_plain", later));
    ASSERT_EQ(Sprite_Get(0)->numVectorItems, 2);
    EXPECT_GE(Sprite_Get(0)->vectorItems[1]->textureId, 0) << "the PNG item decodes";
    for (int sprite : {0, 1}) {
        const std::vector<PlainVertex> v = DrawnPlain("draw_sprite_ext", {double(sprite), 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
        ASSERT_EQ(v.size(), 3u) << "only the stroke, sprite " << sprite;
        EXPECT_FLOAT_EQ(v[1].x, 1) << "the stroke's own vertices";
        // The stroke's 0xFF0000FF after the shift by 8, the same loss as for a solid fill.
        EXPECT_EQ(v[0].colour, 0xFE0000FEu);
    }
}

TEST_F(VectorSprite, AGradientWithoutATextureDrawsOnlyItsStroke) {
    const std::string stroke = R"(, "stroke": 0, "stroke_verts": [0, 0, 20, 0, 0, 20], "stroke_tris": [0, 1, 2])";
    const std::string gradient = R"({"subshapes": [{"fills": [{"records": [0, 255, 255, 4278190335]}],
        "strokes": [4278190335], "parts": [{"fill": 0, "verts": [0, 0, 200, 0, 0, 200], "tris": [0, 1, 2])" +
                                 stroke + "}]}]}";
    LoadSprites(Sprite("spr_gradient", gradient));
    // The gradient is reached through the loaded sprite because its texture has to be taken away
    // afterwards; the description alone gives a linear gradient that has one.
    VectorFill* fill = Sprite_Get(0)->vectorItems[0]->subshapes[0].fills[0].get();
    ASSERT_TRUE(fill && fill->type == kVectorFillGradient);
    EXPECT_GE(fill->textureId, 0) << "a linear gradient gets its 256 x 1 texture at load";
    // Frees the texture and then clears both the id and the pointer, so that neither the drawing
    // nor the later clean-up meets the freed texture.
    GR_Texture_Free(fill->textureId);
    fill->textureId = -1, fill->texture = nullptr;
    // Three vertices are the stroke's triangle alone; with the fill there would have been three
    // more.
    EXPECT_EQ(DrawnPlain("draw_sprite_ext", {0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1}).size(), 3u);
}

// Gradient and bitmap fills draw textured: positions in shape space go through the fill's matrix to
// the gradient square or the bitmap's pixels, then onto the texture (their own, or a page entry's).
TEST_F(VectorSprite, GradientAndBitmapFillsMapShapePositionsOntoTheirTextures) {
    // Across the shape's 200 units: the gradient square (-16384..16384) and 2 bitmap pixels.
    const std::string gradient = R"({"records": [0, 4278190335, 255, 4294901760], "matrix": [163.84, 0, -16384, 0, 163.84, -16384]})";
    // 200 units times 0.01 give 2 bitmap pixels. For the gradient, 163.84 * 200 - 16384 = 16384,
    // so x = 0 to 200 spans the whole square.
    const std::string bitmap = R"({"bitmap": 5, "matrix": [0.01, 0, 0, 0, 0.01, 0]})";
    // Builds a sprite with the bitmap as item 0 and the shape as item 1. Version 8 names a page
    // entry for the bitmap, the others embed the PNG, so both ways of finding a texture run
    // through the same shape.
    const auto sprite = [&](const char* name, const std::string& fill, const std::string& version, const std::string& frames) {
        const std::string item = version == "8" ? R"({"id": 5, "tpe": 0})" : R"({"id": 5, "png": "page.png"})";
        return R"({"name": ")" + std::string(name) + R"(", "frames": )" + frames + R"(, "vector": {"version": )" + version +
               R"(, "items": [)" + item + "," + Shape(fill, "0, 0, 200, 0, 0, 200", "0, 1, 2") +
               R"(], "bounds": [0, 200, 0, 200], "frames": [{"objects": [{"item": 1}]}]}})";
    };
    // Page entry 0: the right half of the 4 x 4 page.
    LoadSprites(sprite("spr_gradient", gradient, "6", "[]") + "," + sprite("spr_bitmap", bitmap, "6", "[]") + "," +
                    sprite("spr_paged", bitmap, "8", "[0]"),
                R"([{"x": 2, "y": 0, "w": 2, "h": 4, "texture": 0}])");
    // The bitmap's 2 pixels on the 4-pixel-wide page.png reach u = 2 / 4 = 0.5. On the page the
    // entry starts at pixel 2, so the same shape runs from 2 / 4 to 4 / 4.
    struct Case {
        int sprite;
        float u0, u1;  // at shape x 0 and 200
    } cases[] = {{0, 0, 1}, {1, 0, 0.5f}, {2, 0.5f, 1}};
    for (const Case& c : cases) {
        const std::vector<vhgfx::DrawnVertex> v = vhgfx::DrawnBy([&] {
            EXPECT_EQ(Call("draw_sprite", {double(c.sprite), 0, 0, 0}), "");
        });
        ASSERT_EQ(v.size(), 3u) << c.sprite;
        EXPECT_NEAR(v[0].u, c.u0, 1e-5) << c.sprite;
        EXPECT_NEAR(v[1].u, c.u1, 1e-5) << c.sprite;
        EXPECT_EQ(v[0].colour, 0xFFFFFFFFu) << "no fill term: the instance colour through the multipliers";
    }
    const VectorFill& g = *Sprite_Get(0)->vectorItems[1]->subshapes[0].fills[0];
    // Position 255 is the ratio of the second record, so its colour comes back unblended:
    // 4294901760 is 0xFFFF0000, blue with red in the low byte.
    EXPECT_EQ(Vector_GradientColourAt(&g, 255), 0xFFFF0000u);
    EXPECT_EQ(Sprite_Get(2)->vectorItems[0]->textureId, -1) << "from version 8 the bitmap lies on a page";
}

TEST_F(VectorSprite, GradientColoursBetweenAndBeyondTheirRecords) {
    VectorFill g;
    // Both records have 255 in the low byte and differ only in the top one. At 128 of 255 the low
    // byte comes out as 254, so the blend loses one to integer arithmetic even between equal
    // values.
    g.records = {{0, 0x000000FFu}, {255, 0xFF0000FFu}};
    const uint32_t mid = Vector_GradientColourAt(&g, 128);
    EXPECT_EQ(mid & 0xFF, 254u);
    EXPECT_EQ(mid >> 24, 127u);
    // The last ratio is 100, so positions from there on keep the last colour instead of
    // extrapolating.
    g.records = {{0, 0x11223344u}, {100, 0xAABBCCDDu}};
    EXPECT_EQ(Vector_GradientColourAt(&g, 200), 0xAABBCCDDu) << "beyond the last ratio";
    EXPECT_EQ(Vector_GradientColourAt(&g, 999), 0xAABBCCDDu) << "clamped to 255";
    // A single record gives its colour on both sides of its ratio, since there is nothing to blend
    // with.
    g.records = {{40, 0x01020304u}};
    for (int p : {0, 40, 255}) EXPECT_EQ(Vector_GradientColourAt(&g, p), 0x01020304u) << p;
    // An empty list has to be caught before any record is looked at; it answers 0, which is
    // transparent black.
    g.records.clear();
    EXPECT_EQ(Vector_GradientColourAt(&g, 10), 0u);
}

TEST_F(VectorSprite, AntiAliasingAddsTwoTrianglesPerFringeEdgeWithTransparentOuterVertices) {
    // Edges are pairs of vertex indices, here 0-1 and 1-2. Offsets are one x, y pair per vertex,
    // giving the direction in which its fringe copy is moved.
    const std::string fringe =
        R"(, "edges": [0, 1, 1, 2], "offsets": [-1, -1, 1, -1, -1, 1])";
    LoadSprites(Sprite("spr_aa", Shape(R"({"solid": 4278190335})", "0, 0, 200, 0, 0, 200", "0, 1, 2", fringe)));
    EXPECT_EQ(DrawnPlain("draw_sprite", {0, 0, 8, 8}).size(), 3u) << "no fringe while anti-aliasing is off";
    EXPECT_EQ(Call("draw_enable_swf_aa", {1}), "");
    const std::vector<PlainVertex> v = DrawnPlain("draw_sprite", {0, 0, 8, 8});
    // Three vertices of the fill, then for each of two edges two triangles of three: 3 + 12 = 15.
    ASSERT_EQ(v.size(), 3u + 2 * 2 * 3);
    // Each quad: (a, b, fringe a), (fringe a, b, fringe b).
    for (size_t q = 3; q < v.size(); q += 6) {
        // Corners 0, 1 and 4 of a quad are the edge's own vertices and keep the fill's alpha.
        // Corners 2, 3 and 5 are the outer copies with alpha 0, so the colour fades outwards.
        for (size_t k : {0, 1, 4}) EXPECT_EQ(v[q + k].colour >> 24, 0xFEu) << q << " " << k;
        for (size_t k : {2, 3, 5}) EXPECT_EQ(v[q + k].colour >> 24, 0u) << q << " " << k;
        EXPECT_EQ(v[q + 2].colour & 0xFFFFFF, 0xFEu) << "the fringe keeps the fill's channels";
    }
    // One shape unit is 1/20 pixel on screen, so the fringe scale is 1 / (0.05 / 2) = 40 units per
    // offset unit: an offset of -1 lies 2 pixels out, 1 pixel at level 0.5.
    EXPECT_NEAR(v[5].x, 6, 1e-3) << "the fringe copy of (0, 0)";
    EXPECT_NEAR(v[5].y, 6, 1e-3);
    // Level 0.5 halves the distance: the copy of (0, 0) moves from 8 - 2 = 6 to 8 - 1 = 7.
    EXPECT_EQ(Call("draw_set_swf_aa_level", {0.5}), "");
    EXPECT_NEAR(DrawnPlain("draw_sprite", {0, 0, 8, 8})[5].x, 7, 1e-3);
}

// 6000 triangles: more than one request of the batcher's vertex limit holds.
TEST_F(VectorSprite, PartsOfMoreThan65536VerticesAreSkippedWithALine) {
    // Takes the last accepted count and the first refused one, so a limit that is off by one fails
    // in one of the two rounds.
    for (size_t count : {size_t(65536), size_t(65537)}) {
        VectorWrite w;
        VectorItemWrite item;
        VectorSubshapeWrite sub;
        VectorFillWrite fill;
        fill.colour = 0xFF0000FFu;
        sub.fills.push_back(fill);
        VectorPartWrite part;
        part.fill = 0;
        // Two floats per vertex. Vertices past the third stay at (0, 0) and no triangle uses them;
        // they are there to bring up the count.
        part.verts.assign(count * 2, 0.0f);
        // Element 2 is the x of vertex 1 and element 5 the y of vertex 2, which gives the usual
        // 10-pixel triangle.
        part.verts[2] = 200, part.verts[5] = 200;
        for (int t = 0; t < 6000; ++t) part.tris.insert(part.tris.end(), {0, 1, 2});
        sub.parts.push_back(part);
        item.subshapes.push_back(sub);
        w.items.push_back(item);
        w.bounds = {0, 200, 0, 200};
        w.frames.resize(1);
        w.frames[0].objects.resize(1);
        const std::vector<uint8_t> bytes = GameData_VectorBytes(w);
        CSprite s;
        ASSERT_TRUE(s.LoadVectorData(bytes.data(), bytes.size(), 0, 0));
        // Set by hand because the sprite is loaded directly from bytes, outside the sprite chunk;
        // Draw needs the type to take the vector path.
        s.spriteType = SPRITE_TYPE_VECTOR;
        vhgfx::g_printed.clear();
        uint32_t mark = 0;
        VertexBuilder_Flush();
        VertexBuilder_CurrentRingBuffer(&mark);
        s.Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
        const bool skipped = count > 65536;
        // 6000 triangles of 3 vertices are 18000. This count also shows that a part too big for
        // one batcher request still arrives complete.
        EXPECT_EQ(PlainSince(mark).size(), skipped ? 0u : 18000u) << count;
        EXPECT_EQ(vhgfx::g_printed.find("SWF subshape has too many verts!!") != std::string::npos, skipped) << count;
    }
}

TEST_F(VectorSprite, TiledCopiesCoverTheViewSpacedByTheScaledSize) {
    LoadSprites(Sprite("spr_tile", kRedTriangle));
    // The region draw_sprite_tiled_ext hands on: the room's size (64 x 48 here).
    uint32_t mark = 0;
    VertexBuilder_Flush();
    VertexBuilder_CurrentRingBuffer(&mark);
    // Starts at (3, 4) with scales 2 and 1, so the copies are 20 x 10 pixels and have to reach
    // beyond the edges of the region. Across, they stand at 3 plus or minus multiples of 20.
    Sprite_Get(0)->DrawTiled(0, 3, 4, 2, 1, true, true, 0, 0, 64, 48, 0xFFFFFF, 1);
    const std::vector<PlainVertex> v = PlainSince(mark);
    std::vector<float> xs, ys;
    // The first vertex of each triangle is its (0, 0) corner, so taking one vertex in three gives
    // the positions of the copies.
    for (size_t i = 0; i < v.size(); i += 3) xs.push_back(v[i].x), ys.push_back(v[i].y);
    std::sort(xs.begin(), xs.end()), std::sort(ys.begin(), ys.end());
    // std::unique removes only neighbouring duplicates, which is why the lists were sorted first.
    // What is left is one value per column and one per row.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end()), ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    ASSERT_GE(xs.size(), 2u);
    ASSERT_GE(ys.size(), 2u);
    EXPECT_FLOAT_EQ(xs[1] - xs[0], 20) << "10 pixels wide at scale 2";
    EXPECT_FLOAT_EQ(ys[1] - ys[0], 10);
    EXPECT_LE(xs.front(), 0);
    // The last copy may begin inside the region, but its far edge has to reach the region's right
    // side. A copy at 43 would end at 63, so one at 63 is needed too.
    EXPECT_GE(xs.back() + 20, 64);
    EXPECT_LE(ys.front(), 0);
    EXPECT_GE(ys.back() + 10, 48);
    EXPECT_NE(std::find(xs.begin(), xs.end(), 3.0f), xs.end()) << "a copy sits at x";
}

TEST_F(VectorSprite, BoxesAndRunLengthMasks) {
    // 16 x 2 over the box (0, 0)-(15, 1): row 0 = 4 set bits then 12 clear, row 1 all clear.
    const std::string masks = R"(, "size": [16, 2], "masks": [[131, 11, 15]])";
    // In the mask stream each byte is a run one longer than its low seven bits, with the high bit
    // giving the value: 131 is 128 + 3, 4 set; 11 is 12 clear; 15 is 16 clear. That makes 32
    // pixels, the whole 16 x 2 box.
    LoadSprites(Sprite("spr_plain", kRedTriangle) + "," +
                R"({"name": "spr_mask", "bbox": [0, 0, 15, 1], "vector": {"items": [)" + kRedTriangle +
                R"(], "bounds": [0, 200, 0, 200], "frames": [{"objects": [{"item": 0}]}])" + masks + "}}");
    const CSprite& plain = *Sprite_Get(0);
    EXPECT_EQ(plain.collisionKind, SPRITE_COLLISION_BOX);
    EXPECT_EQ(plain.maskCount, 0);
    const CSprite& m = *Sprite_Get(1);
    EXPECT_EQ(m.width, 16) << "from the timeline header";
    EXPECT_EQ(m.height, 2);
    ASSERT_TRUE(m.masksBuilt);
    // The sprite stands at (100, 100) unscaled, so a point at 100 + x + 0.5 falls in the middle of
    // column x. With y at 100.5 it meets row 0, and at 101.5 row 1.
    const SpriteBox box{0, 0, 15, 1};
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(m.CollidePoint(0, box, 100, 100, 1, 1, 0, float(100 + x) + 0.5f, 100.5f), x < 4) << x;
    EXPECT_FALSE(m.CollidePoint(0, box, 100, 100, 1, 1, 0, 100.5f, 101.5f));
    // Back to the automatic box: a vector sprite takes its timeline's bounds.
    ResourceFunctions_Init();
    // Mode 2 lets the box be set by hand; mode 0 further down recomputes it. Setting a smaller box
    // in between proves that the final values are new and not left over from loading.
    EXPECT_EQ(Call("sprite_set_bbox_mode", {0, 2}), "");
    EXPECT_EQ(Call("sprite_set_bbox", {0, 1, 1, 2, 2}), "");
    EXPECT_EQ(plain.bbox.right, 2);
    EXPECT_EQ(Call("sprite_set_bbox_mode", {0, 0}), "");
    EXPECT_EQ(plain.bbox.left, 0);
    // The timeline's 200 units divided by 20.
    EXPECT_EQ(plain.bbox.right, 10);
    EXPECT_EQ(plain.bbox.bottom, 10);
}

// Each stream of a damaged record asks for a mask over the whole box: a few bytes apiece must not
// make the sprite hold gigabytes. Masks beyond the total are refused; the sprite keeps its shapes.
TEST_F(VectorSprite, MoreRunLengthMasksThanTheTotalAllowsAreRefused) {
    // Five one-byte streams, each standing for 16384 * 16384 = 268435456 pixels.
    const std::string masks = R"(, "size": [16384, 16384], "masks": [[0], [0], [0], [0], [0]])";
    LoadSprites(R"({"name": "spr_many", "bbox": [0, 0, 16383, 16383], "vector": {"items": [)" + kRedTriangle +
                R"(], "bounds": [0, 200, 0, 200], "frames": [{"objects": [{"item": 0}]}])" + masks + "}}");
    const CSprite& s = *Sprite_Get(0);
    // The refusal is for the set as a whole: not even the first masks are kept, and the sprite is
    // left with a mask count of 0.
    EXPECT_FALSE(s.masksBuilt);
    EXPECT_EQ(s.maskCount, 0);
    EXPECT_EQ(s.numVectorItems, 1);
}

TEST_F(VectorSprite, VersionsAndHeaderFormsReadBackTheSameShapes) {
    // Version 4 data begins with the length of a prefix, here 8, and the prefix bytes. Versions 5
    // and up begin with a word that has its top bit set, followed by the version number.
    struct Case {
        int32_t version;
        size_t prefix;
        uint32_t header[2];
    } cases[] = {{4, 8, {8, 0}}, {5, 0, {0x80000000u, 5}}, {6, 0, {0x80000000u, 6}}, {8, 0, {0x80000000u, 8}}};
    for (const Case& c : cases) {
        VectorWrite w;
        w.version = c.version;
        // The prefix is filled with bytes that mean nothing as shape data, so a reader that failed
        // to skip them would not find the shapes.
        w.prefix.assign(c.prefix, 0xD8);
        VectorItemWrite item;
        VectorSubshapeWrite sub;
        VectorFillWrite gradient;
        // Gives the fill a page entry for every version, although only version 8 is expected to
        // bring it back.
        gradient.type = 2, gradient.tpe = 0, gradient.records = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
        sub.fills.push_back(gradient);
        sub.strokes = {0xFF00FF00u};
        VectorPartWrite part;
        part.fill = 0, part.stroke = 0;
        part.verts = {0, 0, 200, 0, 0, 200};
        part.tris = {0, 1, 2};
        part.strokeVerts = {0, 0, 10, 0, 0, 10};
        part.strokeTris = {0, 1, 2};
        part.edges = {0, 1};
        part.offsets = {-1, -1, 1, -1, -1, 1};
        part.strokeEdges = {1, 2};
        part.strokeOffsets = {0, 0, 1, 1, 2, 2};
        sub.parts.push_back(part);
        item.subshapes.push_back(sub);
        w.items.push_back(item);
        w.bounds = {0, 200, 0, 200};
        w.frames.resize(2);
        w.frames[1].objects.resize(1);
        // Written as two rows of three with the offset at the end of each row. After loading, the
        // offsets 20 and 40 sit at elements 12 and 13 of the 4 x 4 matrix.
        w.frames[1].objects[0].matrix = {2, 0, 20, 0, 2, 40};
        const std::vector<uint8_t> bytes = GameData_VectorBytes(w);
        uint32_t words[2];
        std::memcpy(words, bytes.data(), 8);
        EXPECT_EQ(words[0], c.header[0]) << c.version;
        // Only the newer form has the version in its second word; for version 4 that word belongs
        // to the prefix.
        if (c.header[0] & 0x80000000u) {
            EXPECT_EQ(words[1], c.header[1]) << c.version;
        }
        CSprite s;
        ASSERT_TRUE(s.LoadVectorData(bytes.data(), bytes.size(), 0, 0));
        ASSERT_EQ(s.numVectorItems, 1) << c.version;
        ASSERT_EQ(s.numFrames, 2) << c.version;
        const VectorPart& p = s.vectorItems[0]->subshapes[0].parts.at(0);
        EXPECT_EQ(p.verts, part.verts) << c.version;
        EXPECT_EQ(p.tris, part.tris) << c.version;
        EXPECT_EQ(p.strokeTris, part.strokeTris) << c.version;
        // Later versions add fields: fringe edges and offsets from 5, stroke fringes from 6, page
        // entries from 8. Older data leaves the lists empty and the entry at -1, even though the
        // writer was given values.
        EXPECT_EQ(p.edges.size(), c.version >= 5 ? 2u : 0u) << c.version;
        EXPECT_EQ(p.offsets.size(), c.version >= 5 ? 6u : 0u) << c.version;
        EXPECT_EQ(p.strokeEdges.size(), c.version >= 6 ? 2u : 0u) << c.version;
        const VectorFill& f = *s.vectorItems[0]->subshapes[0].fills[0];
        EXPECT_EQ(f.tpeIndex, c.version >= 8 ? 0 : -1) << c.version;
        EXPECT_EQ(f.records.size(), 2u) << c.version;
        const Matrix& m = s.vectorTimeline->frames[1].objects[0].matrix;
        EXPECT_EQ(m.m[0], 2);
        EXPECT_EQ(m.m[12], 20);
        EXPECT_EQ(m.m[13], 40);
        EXPECT_FLOAT_EQ(s.vectorTimeline->right, 10) << "bounds in pixels";
    }
    CSprite s;
    EXPECT_FALSE(s.LoadVectorData(nullptr, 0, 0, 0));
}

// The bounds divided by 20 give a box from (1, 2) to (10, 5). There are no items, so the size and
// the box can come only from the timeline.
TEST_F(VectorSprite, ShapeDataFromAFileTakesItsBoxAndTheGivenOrigin) {
    LoadSprites(Sprite("spr_red", kRedTriangle));
    VectorWrite w;
    w.bounds = {20, 200, 40, 100};
    w.frames.resize(3);
    const std::vector<uint8_t> bytes = GameData_VectorBytes(w);
    // Written to the game folder because LoadVectorFromFile is given a bare name and looks for it
    // there.
    std::ofstream(std::filesystem::path(Runner_GetGameFolder()) / "shape.vec", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    CSprite s;
    EXPECT_FALSE(s.LoadVectorFromFile("missing.vec", 0, 0));
    ASSERT_TRUE(s.LoadVectorFromFile("shape.vec", 3, 4));
    EXPECT_EQ(s.spriteType, SPRITE_TYPE_VECTOR);
    EXPECT_EQ(s.numFrames, 3);
    EXPECT_EQ(s.xOrigin, 3);
    EXPECT_EQ(s.yOrigin, 4);
    EXPECT_EQ(s.collisionKind, SPRITE_COLLISION_BOX) << "no masks";
    EXPECT_EQ(s.bbox.left, 1);
    EXPECT_EQ(s.bbox.top, 2);
    EXPECT_EQ(s.bbox.right, 10);
    EXPECT_EQ(s.bbox.bottom, 5);
    // The width is the right bound, 10, and not the distance of 9 between left and right.
    EXPECT_EQ(s.width, 10);
    // The farthest corner is 7 across and 1 down from the origin; the square root of 50 is about
    // 7.07, which is stored as 7.
    EXPECT_EQ(s.boundingRadius, 7) << "to (10, 5) from (3, 4)";
}

// Shape data whose counts and indices do not fit: each is refused without reading outside it.
TEST_F(VectorSprite, DamagedCountsAndIndicesSkipTheirPartOrObject) {
    VectorWrite w;
    VectorItemWrite item;
    VectorSubshapeWrite sub;
    sub.fills.push_back(VectorFillWrite{});
    VectorPartWrite good;
    good.fill = 0, good.verts = {0, 0, 200, 0, 0, 200}, good.tris = {0, 1, 2};
    // Three copies of a good part, each with one index just past its end: vertex 3 of vertices 0
    // to 2, offset pair 2 of pairs 0 and 1, fill 1 where only fill 0 exists.
    VectorPartWrite pastVerts = good, pastOffsets = good, pastFill = good;
    pastVerts.tris = {0, 1, 3};
    pastOffsets.edges = {0, 2}, pastOffsets.offsets = {0, 0, 1, 1};
    pastFill.fill = 1;
    sub.parts = {good, pastVerts, pastOffsets, pastFill};
    item.subshapes.push_back(sub);
    w.items.push_back(item);
    w.frames.resize(1);
    w.frames[0].objects.resize(2);
    // There is one item, so index 1 names nothing. With the three parts above this makes the 4
    // skipped entries in the printed line.
    w.frames[0].objects[1].item = 1;
    const std::vector<uint8_t> bytes = GameData_VectorBytes(w);
    vhgfx::g_printed.clear();
    {
        CSprite s;
        ASSERT_TRUE(s.LoadVectorData(bytes.data(), bytes.size(), 0, 0));
        EXPECT_EQ(s.vectorItems[0]->subshapes[0].parts.size(), 1u);
        EXPECT_EQ(s.vectorTimeline->frames[0].objects[1].kind, 0) << "an object naming no item draws nothing";
    }
    EXPECT_NE(vhgfx::g_printed.find("4 parts or objects skipped"), std::string::npos) << vhgfx::g_printed;
    // Cut anywhere: the reading stops at the end and says so once.
    for (size_t cut = 4; cut < bytes.size(); cut += 4) {
        vhgfx::g_printed.clear();
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        CSprite s;
        s.LoadVectorData(part.data(), part.size(), 0, 0);
        EXPECT_NE(vhgfx::g_printed.find("ends early"), std::string::npos) << cut;
    }
    // A count larger than the rest: 0x7FFFFFFF items.
    const uint32_t huge[] = {0, 0x7FFFFFFFu};
    CSprite s;
    s.LoadVectorData(reinterpret_cast<const uint8_t*>(huge), sizeof huge, 0, 0);
    EXPECT_EQ(s.numVectorItems, 0);
}

TEST_F(VectorSprite, EmbeddedImagesShorterThanTheirKindNeedsMakeNoTexture) {
    const uint8_t raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t indices[8] = {0, 1, 2, 0, 0, 0, 0, 0};
    const uint8_t palette[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    // The byte counts sit on the border: 2 x 1 x 4 = 8 fits and 2 x 2 x 4 = 16 does not; a row of
    // 3 indices takes 4 bytes, so 2 rows fit in 8 and 3 rows need 12.
    struct Case {
        int32_t kind, width, height;
        size_t imageSize;
        bool decodes;
    } cases[] = {
        {6, 2, 1, 8, true}, {6, 2, 2, 8, false},  // raw: width x height x 4 bytes
        {5, 3, 2, 8, true}, {5, 3, 3, 8, false},  // palette: rows padded to 4
        {2, 2, 2, 8, false},                      // not a JPEG
        {10, 1, 1, 8, false},
    };
    for (const Case& c : cases) {
        VectorItem item;
        Vector_DecodeBitmap(item, c.kind, c.width, c.height, c.kind == 5 ? indices : raw, c.imageSize, nullptr, 0,
                            palette, sizeof palette, nullptr, 0);
        EXPECT_EQ(item.textureId >= 0, c.decodes) << c.kind << " " << c.width << "x" << c.height;
        // The item is a local variable and the texture stays in the table, so it is given back
        // here.
        if (item.textureId >= 0) GR_Texture_Free(item.textureId);
    }
}

TEST_F(VectorSpriteOnGl, ARedTriangleAndItsTintOnTheScreen) {
    LoadSprites(Sprite("spr_red", Shape(R"({"solid": 4278190335})", "0, 0, 400, 0, 0, 400", "0, 1, 2")));
    GR_D3D_BeginFrame();
    // Cleared to zero including alpha, so that a black pixel that was drawn can be told from one
    // that was not.
    GR_D3D_Clear(0x00000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    EXPECT_EQ(Call("draw_sprite_ext", {0, 0, 4, 4, 1, 1, 0, 0xFFFFFF, 1}), "");
    EXPECT_EQ(Call("draw_sprite_ext", {0, 0, 4, 24, 0.2, 0.2, 0, 0x00FF00, 1}), "");
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    // The triangle's legs run 20 pixels from (4, 4). Pixel (8, 8) lies well inside, while (20, 20)
    // lies beyond the slanted edge.
    const uint32_t inside = px[size_t(8) * kWidth + 8];
    EXPECT_GE(inside & 0xFF, 0xE0u) << std::hex << inside;
    EXPECT_EQ(inside & 0xFFFF00, 0u) << std::hex << inside;
    EXPECT_EQ(px[size_t(20) * kWidth + 20], 0u) << "outside the triangle";
    // The second copy at scale 0.2 has legs of 4 pixels from (4, 24), so (5, 25) is inside. Red
    // times green is black, and only its alpha shows that it was drawn.
    const uint32_t tinted = px[size_t(25) * kWidth + 5];
    EXPECT_EQ(tinted & 0xFFFFFF, 0u) << std::hex << tinted;
    EXPECT_NE(tinted >> 24, 0u) << std::hex << tinted;
    GR_D3D_EndFrame(false);
}

TEST_F(VectorSpriteOnGl, ALinearGradientRunsAcrossItsSquare) {
    // Red to blue across 400 units (20 pixels), the square drawn at (4, 4).
    const std::string gradient =
        R"({"records": [0, 4278190335, 255, 4294901760], "matrix": [81.92, 0, -16384, 0, 81.92, -16384]})";
    // 81.92 * 400 - 16384 = 16384, so the gradient spans exactly the width of the square. On
    // screen the square covers 4 to 24.
    LoadSprites(Sprite("spr_gradient", Shape(gradient, "0, 0, 400, 0, 400, 400, 0, 400", "0, 1, 2, 0, 2, 3")));
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0x00000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    EXPECT_EQ(Call("draw_sprite", {0, 0, 4, 4}), "");
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    // Column 5 is about 7 percent of the way across and still mostly red, column 22 about 92
    // percent and mostly blue. The limits leave room for filtering and rounding.
    const uint32_t left = px[size_t(10) * kWidth + 5], right = px[size_t(10) * kWidth + 22];
    EXPECT_GT(left & 0xFF, 0xC0u) << std::hex << left;
    EXPECT_LT((left >> 16) & 0xFF, 0x40u) << std::hex << left;
    EXPECT_GT((right >> 16) & 0xFF, 0xC0u) << std::hex << right;
    EXPECT_LT(right & 0xFF, 0x40u) << std::hex << right;
    EXPECT_EQ(px[size_t(28) * kWidth + 28], 0u) << "outside the square";
    GR_D3D_EndFrame(false);
}

// Clip layers count in the stencil: the clip is drawn (stencil only), the objects up to its depth
// draw where the count matches, and the clip is drawn again to take itself off once an object lies
// deeper or the frame ends.
TEST_F(VectorSprite, AClipIsDrawnBeforeTheObjectsItCoversAndAgainWhenItEnds) {
    // Items: 0 a square over the left half (the clip), 1 a square over everything, 2 a strip along
    // the bottom.
    const std::string clip = Shape(R"({"solid": 4294967295})", "0, 0, 320, 0, 320, 640, 0, 640", "0, 1, 2, 0, 2, 3");
    // 640 units are 32 pixels and the clip's 320 are 16, so the right edge of a batch is enough to
    // tell the clip from the shapes it covers.
    const std::string all = Shape(R"({"solid": 4278190335})", "0, 0, 640, 0, 640, 640, 0, 640", "0, 1, 2, 0, 2, 3");
    const std::string strip = Shape(R"({"solid": 4278255360})", "0, 480, 640, 480, 640, 640, 0, 640", "0, 1, 2, 0, 2, 3");
    // The clip at depth 1 covers depths up to 3. In the first sprite the strip at depth 4 ends it;
    // in the second nothing lies deeper, so the end of the frame does.
    const std::string objects[] = {
        R"({"item": 0, "depth": 1, "clip_depth": 3}, {"item": 1, "depth": 2}, {"item": 2, "depth": 4})",
        R"({"item": 0, "depth": 1, "clip_depth": 3}, {"item": 1, "depth": 2})",
    };
    std::string sprites;
    for (const std::string& o : objects)
        sprites += std::string(sprites.empty() ? "" : ",") + R"({"name": "spr_clip", "vector": {"items": [)" + clip +
                   "," + all + "," + strip + R"(], "bounds": [0, 640, 0, 640], "frames": [{"objects": [)" + o + "]}]}}";
    LoadSprites(sprites);
    // These states are changed while clipping. They are noted before drawing and compared after
    // each sprite, because a state left behind would affect whatever is drawn next.
    const int ids[] = {RS::stencilref, RS::stencilenable, RS::stencilfunc, RS::stencilpass, RS::colorwriteenable,
                       RS::zwriteenable};
    uint32_t before[6];
    for (int i = 0; i < 6; ++i) before[i] = GR_RenderStates().GetRenderState(ids[i]);
    // The expected right edge of each batch. The first sprite draws clip, full square, clip again,
    // strip; the second stops after the repeated clip.
    const std::vector<float> rights[] = {{16, 32, 16, 32}, {16, 32, 16}};
    for (int sprite : {0, 1}) {
        // Pending vertices go out before the call list is emptied; otherwise their draw call would
        // be counted with the sprite's.
        VertexBuilder_Flush();
        Null()->calls.clear();
        const std::vector<PlainVertex> v = DrawnPlain("draw_sprite", {double(sprite), 0, 0, 0});
        std::vector<std::string> draws;
        size_t stateChanges = 0;
        for (const std::string& c : Null()->calls) {
            if (c.rfind("Draw ", 0) == 0) draws.push_back(c);
            if (c == "SetDepthStencilState" || c == "SetBlendState") ++stateChanges;
        }
        const size_t batches = rights[sprite].size();
        EXPECT_EQ(draws, std::vector<std::string>(batches, "Draw 6")) << "one batch per object and clip pass";
        EXPECT_GE(stateChanges, batches) << "the stencil and colour-write states change between them";
        ASSERT_EQ(v.size(), batches * 6);
        for (size_t b = 0; b < batches; ++b) {
            float right = 0;
            // The largest x among the batch's six vertices identifies the item that was drawn.
            for (size_t k = 0; k < 6; ++k) right = std::max(right, v[b * 6 + k].x);
            EXPECT_FLOAT_EQ(right, rights[sprite][b]) << sprite << " batch " << b;
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(GR_RenderStates().GetRenderState(ids[i]), before[i]) << ids[i];
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
