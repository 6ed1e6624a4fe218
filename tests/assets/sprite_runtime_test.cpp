// The sprite object: defaults and frames, boxes, copies and merges, alpha from another sprite, the
// small helpers, and frames read back from textures on the GL device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/assets/nine_slice.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/containers/float_wrap.h"
#include "runner/core/containers/hash_functions.h"
#include "runner/core/containers/scoped_lock.h"
#include "runner/core/game_options_state.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/image/tbitmap.h"
#include "runner/gfx/texture_table.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/reported.h"

namespace VH_UNITY_ID {

namespace {

TEST(Sprite, ANewSpriteHasTheDefaultsAndFramesWrapAfterTheFloor) {
    CSprite s;
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.height, 1);
    EXPECT_EQ(s.playbackSpeed, 30.0f);
    EXPECT_EQ(s.collisionKind, SPRITE_COLLISION_PRECISE);
    EXPECT_TRUE(s.transparent);
    EXPECT_TRUE(s.preload);
    EXPECT_FALSE(s.smooth);
    EXPECT_EQ(s.numFrames, 0);
    EXPECT_EQ(s.GetTexture(0), -1);
    s.numFrames = 4;
    const struct {
        double frame;
        int32_t expected;
    } cases[] = {{-1, 3}, {5.7, 1}, {-0.5, 3}, {4, 0}, {-8, 0}, {1e30, 0}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(s.WrapFrame(c.frame), c.expected) << c.frame;
}

TEST(Sprite, CullingRadiusAndScaledBox) {
    CSprite s;
    s.width = s.height = 32;
    s.xOrigin = s.yOrigin = 16;
    s.ComputeBoundingRadius();
    EXPECT_EQ(s.boundingRadius, 23);
    s.width = 10;
    s.xOrigin = 5;
    s.bbox = {0, 0, 9, 9};
    SpriteBox b;
    s.GetScaledBBox(&b, -2, 1);
    EXPECT_EQ(b.left, -10);
    EXPECT_EQ(b.right, 10);
    // Nine-slice: corners keep their size while the middle stretches. A box from x 2 in a 10 wide
    // image with 4-pixel caps, drawn 3 times as wide: the edge stays at 2, the far edge at 30.
    auto* nine = new CNineSliceData();
    nine->left = nine->right = 4;
    nine->enabled = true;
    s.SetNineSlice(nine);
    s.xOrigin = 0;
    s.bbox = {2, 0, 9, 9};
    s.GetScaledBBox(&b, 3, 1);
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.right, 30);
    s.SetNineSlice(nullptr);
    EXPECT_EQ(s.gcProxy, nullptr);
}

TEST(Sprite, MergingIntoAGameDataSpriteIsRefusedAndAssigningFromOtherKindsChangesNothing) {
    CSprite target, source;
    target.fromGameData = true;
    source.numFrames = 2;
    EXPECT_EQ(vhtest::Reported([&] { target.AddFromSprite(source); }),
              "sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically");
    EXPECT_EQ(target.numFrames, 0);
    CSprite copy;
    copy.width = 7;
    for (int32_t type : {SPRITE_TYPE_VECTOR, SPRITE_TYPE_SKELETON}) {
        source.spriteType = type;
        copy.Assign(source);
        EXPECT_EQ(copy.width, 7);
        EXPECT_EQ(copy.numFrames, 0);
    }
}

TEST(SmallHelpers, FloatWrapStringEqualityAndLockRelease) {
    const struct {
        float a, b, expected;
    } wraps[] = {{5, 0, 5}, {-0.5f, 1, 0.5f}, {1, 1, 0}, {-1, 4, 3}, {9, 4, 1}, {0.25f, 1, 0.25f}};
    for (const auto& w : wraps) EXPECT_EQ(Float_Wrap(w.a, w.b), w.expected) << w.a << " " << w.b;
    EXPECT_TRUE(CString_Equals("", ""));
    EXPECT_TRUE(CString_Equals("sprite", "sprite"));
    EXPECT_FALSE(CString_Equals("sprite", "sprites"));
    EXPECT_FALSE(CString_Equals("sprites", "sprite"));
    EXPECT_EQ(Hash_CString(""), 0u);
    Mutex m;
    m.Lock();
    Mutex* held = &m;
    ScopedLock_Release(&held);
    EXPECT_TRUE(m.try_lock());
    m.Unlock();
    Mutex* none = nullptr;
    ScopedLock_Release(&none);
}

// Sprites made at run time, with their textures on the recording device.
using RuntimeSprite = vhgfx::NullDisplayTest;

// A w x h bitmap of one colour word.
TBitmap* Bitmap(int w, int h, uint32_t word) {
    TBitmap* b = TBitmap::Create();
    b->SetFormat(kBitmapFormat32);
    b->SetWidth(w);
    b->SetHeight(h);
    uint8_t* row = nullptr;
    int stride = 0;
    b->Lock(0, &row, &stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(row + y * stride + x * 4, &word, 4);
    return b;
}

TEST_F(RuntimeSprite, AlphaComesFromTheSourceFrameModuloItsCount) {
    CSprite dest, src;
    TBitmap* white = Bitmap(2, 2, 0xFFFFFFFFu);
    dest.CreateFromBitmap(white, 1, {.direct = true}, 0, 0);
    for (int i = 0; i < 3; ++i) dest.AddFromSurface(white, {.direct = true});
    const uint32_t shades[3] = {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu};  // black, grey, white
    TBitmap* first = Bitmap(2, 2, shades[0]);
    src.CreateFromBitmap(first, 1, {.direct = true}, 0, 0);
    for (int i = 1; i < 3; ++i) {
        TBitmap* b = Bitmap(2, 2, shades[i]);
        src.AddFromSurface(b, {.direct = true});
        delete b;
    }
    ASSERT_EQ(dest.numFrames, 4);
    dest.SetAlphaFromSprite(src);
    auto alpha = [&](int f) { return dest.bitmaps[f]->GetBits(nullptr)[0] >> 24; };
    EXPECT_EQ(alpha(0), 0u);     // black makes it 0
    EXPECT_EQ(alpha(1), 0x80u);  // grey: its brightness
    EXPECT_EQ(alpha(2), 0xFFu);  // white leaves it
    EXPECT_EQ(alpha(3), 0u);     // frame 3 takes source frame 0
    EXPECT_EQ(dest.numTPEs, 4);
    CSprite fromData;
    fromData.numFrames = 1;
    TexturePageEntry entry{};
    TexturePageEntry* list[1] = {&entry};
    fromData.tpes = list;
    EXPECT_EQ(vhtest::Reported([&] { fromData.SetAlphaFromSprite(src); }),
              "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
    EXPECT_EQ(vhtest::Reported([&] { dest.SetAlphaFromSprite(fromData); }),
              "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
    fromData.tpes = nullptr;
    delete white;
    delete first;
}

TEST_F(RuntimeSprite, RunTimeEntriesKeepTheWholeTextureId) {
    TBitmap* b = Bitmap(3, 2, 0xFF0000FFu);
    CSprite s;
    s.CreateFromBitmap(b, 1, {.removeBackground = true, .direct = true}, 1, 1);
    delete b;
    ASSERT_TRUE(s.ownsTPEs);
    EXPECT_EQ(s.tpes[0]->texture, s.textures[0]);
    EXPECT_EQ(s.tpes[0]->crop_width, 3);
    const int32_t own = s.textures[0];
    s.textures[0] = 40000;  // a texture made after id 32767
    s.RebuildTPEs();
    EXPECT_EQ(s.tpes[0]->texture, 40000);
    s.textures[0] = own;
}

TEST_F(RuntimeSprite, MergingBitmapSpritesResizesTheSourceFramesAndRecomputesTheBox) {
    CSprite a, b;
    TBitmap* small = Bitmap(2, 2, 0xFF00FF00u);
    TBitmap* large = Bitmap(4, 4, 0xFF0000FFu);
    // transparent: precise masks are made
    a.CreateFromBitmap(small, 1, {.removeBackground = true, .direct = true}, 0, 0);
    b.CreateFromBitmap(large, 1, {.removeBackground = true, .direct = true}, 0, 0);
    a.AddFromSprite(b);
    EXPECT_EQ(a.numFrames, 2);
    EXPECT_EQ(a.bitmaps[1]->GetWidth(), 2);
    EXPECT_EQ(a.numTPEs, 2);
    EXPECT_EQ(a.maskCount, 2);
    CSprite copy;
    copy.Assign(a);
    EXPECT_EQ(copy.numFrames, 2);
    EXPECT_EQ(copy.numBitmaps, 2);
    EXPECT_NE(copy.bitmaps[0], a.bitmaps[0]);
    EXPECT_TRUE(copy.ownsTPEs);
    delete small;
    delete large;
}

TEST_F(RuntimeSprite, AutomaticGenerationTrimsOwnedEntriesToTheOpaquePixelsOnce) {
    TBitmap* b = Bitmap(4, 3, 0x00000000u);
    uint8_t* row = nullptr;
    int stride = 0;
    b->Lock(0, &row, &stride);
    const uint32_t red = 0xFF0000FFu;
    std::memcpy(row + stride + 8, &red, 4);  // the one opaque pixel, at (2, 1)
    CSprite s;
    s.CreateFromBitmap(b, 1, {.direct = true}, 0, 0);
    delete b;
    for (int pass = 0; pass < 2; ++pass) {
        s.GenerateMasks(true, SPRITE_BBOX_AUTOMATIC, {}, SPRITE_SHAPE_PRECISE, 0);
        const TexturePageEntry* e = s.tpes[0];
        EXPECT_EQ(e->x, 2) << pass;
        EXPECT_EQ(e->y, 1) << pass;
        EXPECT_EQ(e->crop_width, 1) << pass;
        EXPECT_EQ(e->x_offset, 2) << pass;
        EXPECT_EQ(e->original_width, 4) << pass;
    }
    EXPECT_EQ(s.bbox.left, 2);
    EXPECT_TRUE(s.TestMaskPixel(2, 1, s.GetCollisionMask(0)));
}

// Frames read back from texture pages under the offscreen GL driver.
using ReadBack = spritetest::SpriteData<vhgfx::GlDisplayTest>;

TEST_F(ReadBack, AFrameReadsBackFromItsPageAtItsOffset) {
    // Frame 1's entry is the 2 x 2 red block at page (4, 0), cropped from a 4 x 3 frame at (1, 1).
    Load({"##..##..", "##..##..", "++......"}, R"(,
      "tpes": [{"x": 0, "y": 0, "w": 4, "h": 3, "texture": 0},
               {"x": 4, "y": 0, "w": 2, "h": 2, "x_offset": 1, "y_offset": 1, "original_width": 4,
                "original_height": 3, "texture": 0}],
      "sprites": [{"name": "spr_page", "frames": [0, 1], "collision_kind": 0}])");
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    const std::vector<uint32_t> frame0 = {0xFF0000FF, 0xFF0000FF, 0, 0, 0xFF0000FF, 0xFF0000FF, 0, 0,
                                          0xFF00FF00, 0xFF00FF00, 0, 0};
    const std::vector<uint32_t> frame1 = {0, 0, 0, 0, 0, 0xFF0000FF, 0xFF0000FF, 0, 0, 0xFF0000FF, 0xFF0000FF, 0};
    for (int f = 0; f < 2; ++f) {
        CBitmap32* b = s->GenerateBitmapDataForFrame(f);
        ASSERT_NE(b, nullptr) << f;
        ASSERT_EQ(b->GetWidth(), 4);
        ASSERT_EQ(b->GetHeight(), 3);
        const uint32_t* px = b->GetBits(nullptr);
        EXPECT_EQ(std::vector<uint32_t>(px, px + 12), f == 0 ? frame0 : frame1) << f;
        delete b;
    }
    EXPECT_EQ(s->GenerateBitmapDataForFrame(2), nullptr);
    // A copy made from the frames read back draws the same pixels from its own textures.
    CSprite copy;
    copy.Assign(*s);
    ASSERT_TRUE(copy.GenerateAllBitmaps());
    copy.tpes = nullptr;  // as a duplicate does: the copy lets the shared list go and draws its own
    copy.numTPEs = 0;
    copy.CreateTextures(SpriteTextureSource::Converted);
    copy.RebuildTPEs();
    CBitmap32* again = copy.GenerateBitmapDataForFrame(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(again->GetBits(nullptr), again->GetBits(nullptr) + 12), frame1);
    delete again;
    // An automatic box read back from the page: the union of the opaque pixels of both frames.
    Sprite_Get(0)->SetBBoxMode(SPRITE_BBOX_FULL_IMAGE);
    Sprite_Get(0)->SetBBoxMode(SPRITE_BBOX_AUTOMATIC);
    EXPECT_EQ(s->bbox.left, 0);
    EXPECT_EQ(s->bbox.right, 2);
    EXPECT_EQ(s->bbox.bottom, 2);
}

TEST_F(ReadBack, AnAssignedRunTimeSpriteDuplicatesItsTextures) {
    Load({"#"}, R"(, "tpes": [{"x": 0, "y": 0, "w": 1, "h": 1, "texture": 0}])");
    CSprite source;
    TBitmap* b = Bitmap(2, 1, 0xFF00FF00u);
    source.CreateFromBitmap(b, 1, {.direct = true}, 0, 0);
    delete b;
    // As a sprite completed from a load request: its own textures and entries, no bitmaps.
    delete source.bitmaps[0];
    delete[] source.bitmaps;
    source.bitmaps = nullptr;
    source.numBitmaps = 0;
    CSprite copy;
    copy.Assign(source);
    ASSERT_EQ(copy.numTextures, 1);
    EXPECT_NE(copy.textures[0], source.textures[0]);
    EXPECT_EQ(copy.tpes[0]->texture, copy.textures[0]);
    CBitmap32* back = copy.GenerateBitmapDataForFrame(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBits(nullptr)[1], 0xFF00FF00u);
    delete back;
}

}  // namespace
}  // namespace VH_UNITY_ID
