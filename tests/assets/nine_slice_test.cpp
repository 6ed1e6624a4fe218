// Nine-slice settings as game code reads and writes them, and nine-slice drawing as the sprite
// draws queue it: the fitted grid, its mirroring, the tiled modes, trimmed frames and the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runner/assets/nine_slice.h"
#include "runner/assets/resource_builtins.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_names.h"
#include "runner/core/vhl.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"
#include "tests/assets/builtin_call.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using assettest::Num;

// Page: a 32 x 32 frame in four quadrants (red, green / green, red), a 12 x 12 frame, and a 32 x 32
// frame with a red band 8 pixels wide around a green centre.
std::vector<std::string> Page() {
    // Each row is 32 + 12 + 32 = 76 characters, the page width that Texels relies on. The frames
    // start at x 0, 32 and 44, as the tpes in kSprites expect.
    std::vector<std::string> rows;
    for (int y = 0; y < 32; ++y) {
        std::string row;
        for (int x = 0; x < 32; ++x) row += (x < 16) == (y < 16) ? '#' : '+';
        // The small frame is only 12 rows high; the dots below it keep all rows the same length.
        row += y < 12 ? std::string(12, '#') : std::string(12, '.');
        for (int x = 0; x < 32; ++x) row += x >= 8 && x < 24 && y >= 8 && y < 24 ? '+' : '#';
        rows.push_back(row);
    }
    return rows;
}

// 0: the whole 32 x 32 frame; 1: the same frame trimmed to its middle 16 x 16; 2: the 12 x 12 frame;
// 3: the banded frame.
constexpr const char* kSprites = R"(,
  "tpes": [{"x": 0, "y": 0, "w": 32, "h": 32, "texture": 0},
           {"x": 8, "y": 8, "w": 16, "h": 16, "x_offset": 8, "y_offset": 8, "original_width": 32,
            "original_height": 32, "texture": 0},
           {"x": 32, "y": 0, "w": 12, "h": 12, "texture": 0}, {"x": 44, "y": 0, "w": 32, "h": 32, "texture": 0}],
  "sprites": [{"name": "spr_box", "frames": [0], "origin": [16, 16],
               "nine_slice": {"left": 8, "top": 8, "right": 8, "bottom": 8, "enabled": true}},
              {"name": "spr_trimmed", "frames": [1],
               "nine_slice": {"left": 8, "top": 8, "right": 8, "bottom": 8, "enabled": true}},
              {"name": "spr_small", "frames": [2],
               "nine_slice": {"left": 4, "top": 4, "right": 4, "bottom": 4, "enabled": true}},
              {"name": "spr_framed", "frames": [3],
               "nine_slice": {"left": 8, "top": 8, "right": 8, "bottom": 8, "enabled": true}}])";

// Built-in variables are looked up first; a name that is not one of them gets an ordinary variable
// id, added if it is new.
int32_t Id(const char* name) {
    const int32_t id = BuiltinVar_FindByName(name);
    return id >= 0 ? id : Variable_FindOrAddName(name);
}

// Result of one property read: the value and the error text, which is empty when no error was
// raised.
struct Read {
    mutable LocalValue value;
    std::string error;
    // A value that is not a number gives -1000, so a failed read cannot pass for a default of 0.
    double Real() const { return RValue_Kind(value.get()) == KIND_NUMBER ? value->real : -1000; }
    // Gives an empty list for anything but an array. The elements are read as numbers without a
    // check of their kind, so use it only on numeric arrays.
    std::vector<double> Reals() const {
        std::vector<double> out;
        if (RValue_Kind(value.get()) != KIND_ARRAY || !value->arr) return out;
        for (int32_t i = 0; i < value->arr->length; ++i) out.push_back(value->arr->elements[i].real);
        return out;
    }
};

// object.name (or object.name[index]) as game code reads it, and the error raised.
Read Get(QBObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
    // The flag is cleared first so that an error left by an earlier access is not reported as this
    // one's.
    Core_State().errors.occurred = false;
    LocalValue v = index == ARRAY_INDEX_WHOLE ? vhl::Read(o, Id(name)) : vhl::ReadIndex(o, Id(name), index);
    return {v, Core_State().errors.occurred ? Error_LastText() : ""};
}

// Counterpart of Get: writes the whole property, or one element when an index is given, and
// returns the error text or an empty string.
std::string Set(QBObjectBase* o, const char* name, const LocalValue& value, int32_t index = ARRAY_INDEX_WHOLE) {
    Core_State().errors.occurred = false;
    if (index == ARRAY_INDEX_WHOLE) vhl::Set(o, Id(name), *value.get());
    else vhl::SetIndex(o, Id(name), index, *value.get());
    return Core_State().errors.occurred ? Error_LastText() : "";
}

LocalValue Array(const std::vector<double>& values) {
    LocalValue a;
    a->arr = RValueArray::Create();
    a->kind = KIND_ARRAY;
    // Writes from the last index down: {1, 2, 7} sets elements 2, 1, 0. Testing before the
    // decrement ends the loop at 0 without wrapping the unsigned index, and an empty list writes
    // nothing.
    for (size_t k = values.size(); k-- > 0;) {
        LocalValue e = Num(values[k]);
        RValue_SetArrayElement(a.get(), e.get(), nullptr, int32_t(k));
    }
    return a;
}

struct Box {
    float x0, y0, x1, y1;
};

// Fixture shared by the tests that inspect queued vertices and the one that reads back pixels; the
// Display parameter chooses which. SetUp loads the page and sprites afresh, so a test may change a
// sprite's nine-slice data freely.
template <class Display>
class NineSliceDrawing : public spritetest::SpriteData<Display> {
protected:
    using Data = spritetest::SpriteData<Display>;
    void SetUp() override {
        // Without the built-ins the rest of the set-up is left out.
        if (!this->SetUpBuiltins()) return;
        ResourceFunctions_Init();
        this->Load(Page(), kSprites);
        GR_D3D_SetDefaultView(0, 0, 640, 480, 0);
        // This setting outlives the test, so TearDown puts it back to 0.
        GR_SetSpriteCullOff(1);
    }
    // GoogleTest calls this even after SetUp returned early. The base class is torn down last.
    void TearDown() override {
        this->EndBuiltins();
        GR_SetSpriteCullOff(0);
        Data::TearDown();
    }
    template <class Fn>
    static std::vector<vhgfx::DrawnVertex> Drawn(Fn&& fn) {
        return vhgfx::DrawnBy(fn);
    }
    // The bounds of each two-triangle quad, in order.
    static std::vector<Box> Quads(const std::vector<vhgfx::DrawnVertex>& v) {
        // Relies on six consecutive vertices per quad. A remainder of fewer than six is dropped,
        // so tests that depend on the count check it themselves.
        std::vector<Box> out;
        for (size_t q = 0; q + 6 <= v.size(); q += 6) {
            // An inside-out box, so the first vertex sets all four bounds.
            Box b{1e9f, 1e9f, -1e9f, -1e9f};
            for (size_t k = q; k < q + 6; ++k) {
                b.x0 = std::min(b.x0, v[k].x), b.y0 = std::min(b.y0, v[k].y);
                b.x1 = std::max(b.x1, v[k].x), b.y1 = std::max(b.y1, v[k].y);
            }
            out.push_back(b);
        }
        return out;
    }
    // Twice the signed area of a triangle: its winding.
    static float Winding(const vhgfx::DrawnVertex* t) {
        // Only the sign matters to the callers: two triangles turn the same way when the product
        // of their values is positive. A triangle without area gives 0 and so fails such a check.
        return (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
    }
    // Turns a texture coordinate back into a position on the 76 pixel page, e.g. 36 / 76 becomes
    // 36. Rounding to hundredths removes float noise, so results can be compared exactly.
    static float Texels(float u) { return std::round(u * 76 * 100) / 100; }  // page pixels
    // Gives the sprite's own data, not a copy. Code that writes a tile mode through this pointer
    // must also set dirty, which the property setters do by themselves.
    CNineSliceData* Nine(int sprite) { return Sprite_Get(sprite)->nineSlice; }
};

using NineSlice = NineSliceDrawing<vhgfx::NullDisplayTest>;
using NineSliceOnGl = NineSliceDrawing<vhgfx::GlDisplayTest>;

TEST_F(NineSlice, PropertiesReadTheirDefaultsAndRefuseBadIndices) {
    assettest::Called made = assettest::CallWith(nullptr, "sprite_nineslice_create", {});
    ASSERT_EQ(RValue_Kind(made.value.get()), uint32_t(KIND_OBJECT));
    QBObjectBase* n = made.value->obj;
    for (const char* name : {"left", "top", "right", "bottom", "enabled"}) EXPECT_EQ(Get(n, name).Real(), 0) << name;
    // Five modes, all 0, which is stretch. Valid indices are therefore 0 to 4, and the reads just
    // outside at 5 and -1 must raise errors.
    EXPECT_EQ(Get(n, "tilemode").Reals(), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Get(n, "tilemode", 5).error, "trying to access index 5 from an array with 5 elements");
    EXPECT_EQ(Get(n, "tilemode", -1).error, "trying to access index -1 from an array with 5 elements");
    EXPECT_EQ(Get(n, "left", 0).error, "trying to index a property which is not an array");
    EXPECT_EQ(Set(n, "enabled", Num(1), 0), "trying to index a property which is not an array");
    EXPECT_EQ(Set(n, "tilemode", Num(1), 5), "trying to access index 5 from an array with 5 elements");
    // Borders are whole pixels: 6.7 is accepted without an error and stored as 6.
    EXPECT_EQ(Set(n, "left", Num(6.7)), "");
    EXPECT_EQ(Get(n, "left").Real(), 6);
}

TEST_F(NineSlice, TileModeArraysAreCheckedElementsAreNot) {
    assettest::Called made = assettest::CallWith(nullptr, "sprite_nineslice_create", {});
    QBObjectBase* n = made.value->obj;
    vhtest::ConsoleCapture console;
    // Only the unknown mode 7 is replaced, by 0; the other four are stored as given.
    EXPECT_EQ(Set(n, "tilemode", Array({1, 2, 7, 0, 4})), "");
    EXPECT_TRUE(console.Contains(
        "Invalid mode (7) passed to tilemode property in nineslice, defaulting to stretch mode\n"));
    EXPECT_EQ(Get(n, "tilemode").Reals(), (std::vector<double>{1, 2, 0, 0, 4}));
    EXPECT_EQ(Set(n, "tilemode", Array({1, 1, 1})),
              "Array passed to tilemode property is too small - should have 5 elements");
    EXPECT_EQ(Set(n, "tilemode", Num(3)), "") << "not an array: ignored";
    // A single element is stored unchecked, so the drawing code has to cope with unknown modes
    // such as 9.
    EXPECT_EQ(Set(n, "tilemode", Num(9), 2), "");
    // Still the first array apart from element 2, so the short array and the plain number changed
    // nothing.
    EXPECT_EQ(Get(n, "tilemode").Reals(), (std::vector<double>{1, 2, 9, 0, 4}));
    EXPECT_EQ(Get(n, "tilemode", 2).Real(), 9);
}

TEST_F(NineSlice, AllStretchFitsCornersAtTheirSizeInOneBatch) {
    const CSprite* box = Sprite_Get(0);
    const auto v = Drawn([&] { box->Draw(0, 100, 100, 3, 2, 0, 0xFFFFFF, 0.5f); });
    // Nine quads of six vertices, queued row by row: q[0] is the top left corner, q[4] the centre
    // and q[8] the bottom right corner.
    ASSERT_EQ(v.size(), 54u);
    const auto q = Quads(v);
    // Origin (16, 16) scaled by 3 and 2: the grid starts at (52, 68).
    EXPECT_FLOAT_EQ(q[0].x0, 52);
    EXPECT_FLOAT_EQ(q[0].y0, 68);
    EXPECT_FLOAT_EQ(q[0].x1 - q[0].x0, 8);
    EXPECT_FLOAT_EQ(q[0].y1 - q[0].y0, 8);
    // The target is 32 x 3 = 96 by 32 x 2 = 64. The borders keep 8 pixels on each side whatever
    // the scale, which leaves 80 by 48 for the centre.
    EXPECT_FLOAT_EQ(q[4].x1 - q[4].x0, 80);
    EXPECT_FLOAT_EQ(q[4].y1 - q[4].y0, 48);
    EXPECT_FLOAT_EQ(q[8].x1, 52 + 96);
    EXPECT_FLOAT_EQ(q[8].y1, 68 + 64);
    // 0.5 x 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(v[0].colour >> 24, 127u) << "alpha truncated";
    // The centre shows source pixels 8..24.
    float u0 = 1, u1 = 0;
    // Vertices 24 to 29 belong to q[4], the centre.
    for (size_t k = 24; k < 30; ++k) u0 = std::min(u0, v[k].u), u1 = std::max(u1, v[k].u);
    EXPECT_FLOAT_EQ(Texels(u0), 8);
    EXPECT_FLOAT_EQ(Texels(u1), 24);
}

TEST_F(NineSlice, NarrowTargetsAndEmptyCentresKeepTheBorders) {
    CNineSliceData* nine = Nine(0);
    // Width 5 with left 8: only the left column, 5 pixels wide and showing 5 source pixels.
    auto q = Quads(Drawn([&] { nine->Draw(0, 0, 5, 32, 0, 0xFFFFFF, 1, 0, Sprite_Get(0), true); }));
    ASSERT_EQ(q.size(), 9u);
    // Slices without room are still queued, with zero width, so the quad count stays nine and row
    // * 3 finds each row's left column.
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(q[size_t(row * 3)].x1, 5) << row;
        EXPECT_FLOAT_EQ(q[size_t(row * 3 + 1)].x1 - q[size_t(row * 3 + 1)].x0, 0) << row;
        EXPECT_FLOAT_EQ(q[size_t(row * 3 + 2)].x1 - q[size_t(row * 3 + 2)].x0, 0) << row;
    }
    // Width 12 with borders 8 and 8: the right border is cut to 4 and the centre has no width.
    q = Quads(Drawn([&] { nine->Draw(0, 0, 12, 32, 0, 0xFFFFFF, 1, 0, Sprite_Get(0), true); }));
    // The left border is served first: 12 - 8 leaves 4 for the right one and nothing for the
    // centre.
    EXPECT_FLOAT_EQ(q[1].x1 - q[1].x0, 0);
    EXPECT_FLOAT_EQ(q[2].x1 - q[2].x0, 4);
    // Borders that take the whole frame: no division by a zero centre, the borders keep their size.
    nine->left = nine->right = 16;
    // Borders of 16 + 16 use up the 32 pixel frame, so there is no source centre to stretch over
    // the other 32 target pixels.
    const auto v = Drawn([&] { nine->Draw(0, 0, 64, 32, 0, 0xFFFFFF, 1, 0, Sprite_Get(0), true); });
    q = Quads(v);
    // Checked on the raw vertices because Quads would hide a NaN: std::min and std::max keep the
    // old bound when compared with one.
    for (const auto& d : v) EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.u));
    EXPECT_FLOAT_EQ(q[0].x1, 16);
    EXPECT_FLOAT_EQ(q[1].x1 - q[1].x0, 0);
    EXPECT_FLOAT_EQ(q[2].x1 - q[2].x0, 16);
}

TEST_F(NineSlice, NegativeWidthMirrorsAndKeepsTheWinding) {
    CNineSliceData* nine = Nine(0);
    const CSprite* box = Sprite_Get(0);
    // Width 96 covers x 100 to 196 and width -96 covers 4 to 100: the grid is reflected about x =
    // 100, so x becomes 200 - x.
    const auto plain = Drawn([&] { nine->Draw(100, 0, 96, 64, 0, 0xFFFFFF, 1, 0, box, true); });
    const auto mirrored = Drawn([&] { nine->Draw(100, 0, -96, 64, 0, 0xFFFFFF, 1, 0, box, true); });
    ASSERT_EQ(mirrored.size(), 54u);
    const auto a = Quads(plain), b = Quads(mirrored);
    // Quad k is the same slice in both lists. The left corner, for example, goes from 100..108 to
    // 92..100, its right edge becoming the left one.
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_FLOAT_EQ(b[k].x0, 200 - a[k].x1) << k;
        EXPECT_FLOAT_EQ(b[k].x1, 200 - a[k].x0) << k;
    }
    // Reflecting x alone would reverse every triangle, so the vertex order has to change along
    // with it.
    for (size_t t = 0; t < 54; t += 3) EXPECT_GT(Winding(&plain[t]) * Winding(&mirrored[t]), 0) << t;
    // The same on the cached path.
    nine->tileMode[4] = NINESLICE_REPEAT;
    // The mode was written directly, so the cached vertices must be marked stale by hand.
    nine->dirty = true;
    const auto tiled = Drawn([&] { nine->Draw(100, 0, 96, 64, 0, 0xFFFFFF, 1, 0, box, true); });
    const auto tiledMirror = Drawn([&] { nine->Draw(100, 0, -96, 64, 0, 0xFFFFFF, 1, 0, box, true); });
    // Must hold before the loop below indexes both lists together.
    ASSERT_EQ(tiled.size(), tiledMirror.size());
    for (size_t t = 0; t < tiled.size(); t += 3) EXPECT_GT(Winding(&tiled[t]) * Winding(&tiledMirror[t]), 0) << t;
}

TEST_F(NineSlice, TiledModesFillTheirSlice) {
    CNineSliceData* nine = Nine(2);
    const CSprite* small = Sprite_Get(2);
    // The top edge of the 12 x 12 frame is 4 pixels wide at source x 4..8 (page x 36..40); the target
    // is 18 wide, so the edge is 10 pixels: three tiles, the last cut to 2.
    struct Case {
        // Value for tileMode[1], the top edge. 17 is no known mode and is expected to draw a
        // single tile, like NINESLICE_BLANK_REPEAT.
        int32_t mode;
        // Mirrored tiles show up as u running backwards: the second tile goes from 40 to 36, and
        // the third, cut to 2 pixels, runs forwards again from 36 to 38.
        std::vector<std::vector<float>> tiles;  // x0, x1, u at x0, u at x1 (page pixels)
    } cases[] = {
        {NINESLICE_REPEAT, {{4, 8, 36, 40}, {8, 12, 36, 40}, {12, 14, 36, 38}}},
        {NINESLICE_MIRROR, {{4, 8, 36, 40}, {8, 12, 40, 36}, {12, 14, 36, 38}}},
        {NINESLICE_BLANK_REPEAT, {{4, 8, 36, 40}}},
        {17, {{4, 8, 36, 40}}},
        {NINESLICE_HIDE, {}},
    };
    for (const Case& c : cases) {
        nine->tileMode[1] = c.mode;
        nine->dirty = true;
        const auto v = Drawn([&] { nine->Draw(0, 0, 18, 12, 0, 0xFFFFFF, 1, 0, small, true); });
        // The top row's quads: the left corner first, then the edge's tiles, then the right corner.
        std::vector<std::vector<float>> tiles;
        const auto q = Quads(v);
        // Starts at 1 to skip the left corner and stops at the right corner, which begins at 18 -
        // 4 = 14. With the edge hidden that corner comes next, so the list stays empty.
        for (size_t k = 1; k < q.size() && q[k].y0 == 0 && q[k].x0 < 14; ++k) {
            const vhgfx::DrawnVertex* left = nullptr, *right = nullptr;
            for (size_t i = k * 6; i < k * 6 + 6; ++i) {
                // Exact comparison works here because the bounds were copied from these same
                // vertices.
                if (v[i].x == q[k].x0) left = &v[i];
                if (v[i].x == q[k].x1) right = &v[i];
            }
            tiles.push_back({q[k].x0, q[k].x1, Texels(left->u), Texels(right->u)});
        }
        EXPECT_EQ(tiles, c.tiles) << "mode " << c.mode;
    }
}

TEST_F(NineSlice, TrimmedFramesDrawTheirSlicesInTheSamePlaces) {
    const CSprite* trimmed = Sprite_Get(1);
    // Both the stretched and the tiled centre are tried, since a tiled mode goes through the
    // cache.
    for (int32_t mode : {NINESLICE_STRETCH, NINESLICE_REPEAT}) {
        Nine(1)->tileMode[4] = mode;
        Nine(1)->dirty = true;
        const auto q = Quads(Drawn([&] { Nine(1)->Draw(0, 0, 96, 64, 0, 0xFFFFFF, 1, 0, trimmed, true); }));
        // The content is frame pixels 8..24: it starts at 8 and ends 8 before the target's end.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        // Quads without area are skipped: slices that were trimmed away may still be queued and
        // would widen the bounds.
        for (const Box& b : q)
            if (b.x1 > b.x0 && b.y1 > b.y0)
                x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
        // The content is exactly the centre slice, so with 8 pixel borders it must cover 8 to 96 -
        // 8 = 88 across and 8 to 64 - 8 = 56 down.
        EXPECT_FLOAT_EQ(x0, 8) << mode;
        EXPECT_FLOAT_EQ(y0, 8) << mode;
        EXPECT_FLOAT_EQ(x1, 88) << mode;
        EXPECT_FLOAT_EQ(y1, 56) << mode;
    }
}

TEST_F(NineSlice, TheCacheIsKeptForEnabledAndRebuiltForBordersAndModes) {
    assettest::Called got = assettest::CallWith(nullptr, "sprite_get_nineslice", {Num(0)});
    QBObjectBase* n = got.value->obj;
    CNineSliceData* nine = Nine(0);
    // Game code receives the sprite's own object, so the property writes below act on what the
    // sprite draws.
    ASSERT_EQ(static_cast<QBObjectBase*>(nine), n);
    Set(n, "tilemode", Array({1, 1, 1, 1, 1}));
    const CSprite* box = Sprite_Get(0);
    const auto first = Drawn([&] { box->Draw(0, 0, 0, 3, 2, 0, 0xFFFFFF, 1); });
    // Drawing rebuilds a stale cache and clears the flag.
    EXPECT_FALSE(nine->dirty);
    const int32_t built = nine->cache.count;
    // The cache counts vertices, not quads or tiles.
    EXPECT_EQ(size_t(built), first.size());
    Set(n, "enabled", Num(1));
    EXPECT_FALSE(nine->dirty) << "the switch alone keeps the cache";
    // The source centre grows from 16 to 23 pixels and its target from 80 to 87, so a different
    // number of tiles is needed and the rebuilt cache differs in size.
    Set(n, "left", Num(1));
    EXPECT_TRUE(nine->dirty);
    box->Draw(0, 0, 0, 3, 2, 0, 0xFFFFFF, 1);
    EXPECT_FALSE(nine->dirty);
    EXPECT_NE(nine->cache.count, built);
    // Writing one element must mark the cache stale just as writing the whole array does.
    Set(n, "tilemode", Num(4), 4);
    EXPECT_TRUE(nine->dirty);
}

TEST_F(NineSlice, DrawSpriteExtRotatesTheFittedGridAboutThePosition) {
    // Builds new settings in game code and attaches them to sprite 0, so this test covers the path
    // through the built-in functions as well as the rotation.
    assettest::Called made = assettest::CallWith(nullptr, "sprite_nineslice_create", {});
    QBObjectBase* n = made.value->obj;
    for (const char* b : {"left", "top", "right", "bottom"}) Set(n, b, Num(8));
    Set(n, "enabled", Num(1));
    assettest::CallWith(nullptr, "sprite_set_nineslice", {Num(0), made.value});
    const auto v = Drawn([&] {
        assettest::CallWith(nullptr, "draw_sprite_ext", {Num(0), Num(0), Num(200), Num(150), Num(3), Num(3), Num(30),
                                                        Num(0xFFFFFF), Num(1)});
    });
    ASSERT_EQ(v.size(), 54u);
    // Grid point (X, Y) less the origin offset (96 / 32 x 16 = 48), turned by 30 degrees about (200, 150).
    const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
    // Screen y points down, so a positive angle turns anticlockwise as seen. For example (96, 96)
    // is 48, 48 from the origin and lands at about (265.57, 167.57).
    const auto at = [&](float X, float Y) { return std::pair{200 + (X - 48) * c + (Y - 48) * s, 150 - (X - 48) * s + (Y - 48) * c}; };
    const auto has = [&](std::pair<float, float> p) {
        // Looks for the point among all vertices, with a small tolerance, so the test does not
        // depend on their order.
        for (const auto& d : v)
            if (std::fabs(d.x - p.first) < 1e-3f && std::fabs(d.y - p.second) < 1e-3f) return true;
        return false;
    };
    // The outer corners together with the inner border points. Borders at 8 and 88 show that they
    // stay unscaled; scaled by 3 they would lie at 24 and 72.
    for (auto [X, Y] : {std::pair{0.f, 0.f}, {8.f, 8.f}, {88.f, 88.f}, {96.f, 96.f}, {96.f, 0.f}})
        EXPECT_TRUE(has(at(X, Y))) << X << ", " << Y;
}

TEST_F(NineSlice, LongTiledSlicesAreSplitIntoBatches) {
    CNineSliceData* nine = Nine(2);
    nine->tileMode[4] = NINESLICE_REPEAT;
    nine->dirty = true;
    // A centre of 4 x 4 tiles over 216 x 216 pixels: 2,916 tiles, more triangles than one batch holds.
    const auto v = Drawn([&] { nine->Draw(0, 0, 224, 224, 0, 0xFFFFFF, 1, 0, Sprite_Get(2), true); });
    // 216 / 4 = 54 tiles each way gives 2,916 for the centre; the other eight slices are
    // stretched, one quad each.
    EXPECT_EQ(nine->cache.count, 2916 * 6 + 8 * 6);
    // Every cached vertex is drawn once, so splitting neither loses nor repeats a tile.
    EXPECT_EQ(v.size(), size_t(nine->cache.count));
    // Sizes no screen shows: no size at all, or more tiles than memory should hold, draw nothing tiled.
    EXPECT_TRUE(Drawn([&] { nine->Draw(0, 0, NAN, 24, 0, 0xFFFFFF, 1, 0, Sprite_Get(2), true); }).empty());
    // The centre would need about 24,998 x 24,998 tiles, some 625 million, so it is left out. Only
    // the cache count matters here, and the drawn vertices are ignored.
    Drawn([&] { nine->Draw(0, 0, 1e5f, 1e5f, 0, 0xFFFFFF, 1, 0, Sprite_Get(2), true); });
    EXPECT_EQ(nine->cache.count, 4 * 6 + 4 * 6) << "the corners and the stretched edges only";
}

TEST_F(NineSliceOnGl, CornersKeepTheirPixelsAndTheCentreStretches) {
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    // Replaces the 640 x 480 view from SetUp with one matching the frame, so that one unit is one
    // pixel.
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    // The banded 32 x 32 frame at 24 x 20: the band stays 8 pixels, the centre is 8 x 4 at (8, 8).
    assettest::CallWith(nullptr, "draw_sprite_stretched", {Num(3), Num(0), Num(0), Num(0), Num(24), Num(20)});
    // Queued vertices have to reach the display before the frame is read back.
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    // Pixels are stored row by row, with row 0 at the top of the view.
    const auto at = [&](int x, int y) { return px[size_t(y) * kWidth + size_t(x)]; };
    // Samples the band's outer corners and the pixels just outside the centre, which covers x 8 to
    // 15 and y 8 to 11.
    for (auto [x, y] : {std::pair{0, 0}, {7, 7}, {16, 7}, {23, 19}, {7, 12}, {16, 11}, {15, 12}})
        EXPECT_EQ(at(x, y), vhgfx::kRed) << x << ", " << y;
    // The four corner pixels of the centre: together with the red neighbours above they pin its
    // edges to the exact pixel.
    for (auto [x, y] : {std::pair{8, 8}, {15, 8}, {8, 11}, {15, 11}}) EXPECT_EQ(at(x, y), vhgfx::kGreen) << x << ", " << y;
    // One pixel beyond the right and bottom edges the clear colour must remain.
    EXPECT_EQ(at(24, 10), 0xFF000000u);
    EXPECT_EQ(at(10, 20), 0xFF000000u);
    GR_D3D_EndFrame(false);
}

}  // namespace
}  // namespace VH_UNITY_ID
