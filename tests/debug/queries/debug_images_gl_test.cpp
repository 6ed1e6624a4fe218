// Images for the debugger read back from the GL device under the offscreen driver: a surface's
// colour texture and a plain texture as RGBA bytes; other formats, unknown ids and missing
// surfaces answer -1.
#include <gtest/gtest.h>

#include <vector>

#include "runner/draw/surface.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"
#include "tests/debug/queries/query_packets.h"
#include "tests/gfx/batcher_fixture.h"

namespace VH_UNITY_ID {

namespace {

using querytest::Ask;
using querytest::Request;

constexpr uint32_t kRed = 0xFF0000FFu;  // R, G, B, A bytes in memory order

class DebugImages : public vhgfx::GlDisplayTest {};

TEST_F(DebugImages, SurfacesAndTexturesAnswerTheirRgbaPixels) {
    const int surface = GR_Surface_Create(4, 4, -1, 6);
    ASSERT_GE(surface, 0);
    const int surfaceTexture = GR_Surface_GetTexture(surface);
    const std::vector<uint32_t> red(16, kRed);
    GR_D3D_UpdateTextureRect(red.data(), GR_Texture_GetResident(surfaceTexture), 0, 0, 4, 4);
    const std::vector<uint32_t> blue(4, 0xFFFF0000u);
    const int texture = GR_Texture_CreateFromPixels(2, 2, blue.data(), 16, 6);
    ASSERT_GE(texture, 0);
    const int other = GR_Texture_Create(2, 2, false, 9);
    ASSERT_GE(other, 0);

    querytest::Reply r = Ask(18, Request(18).S32(5).U32(surface).U32(0).U32(texture).U32(1).U32(other).U32(1).U32(77).U32(0)
                                     .U32(4242).U32(1));
    ASSERT_EQ(r.U32(), 5u);
    EXPECT_EQ(r.S32(), surfaceTexture);
    EXPECT_EQ(r.S32(), surface);
    EXPECT_EQ(r.U32(), 4u);
    EXPECT_EQ(r.U32(), 4u);
    ASSERT_EQ(r.U32(), 64u);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(r.U32(), kRed) << "pixel " << i;

    EXPECT_EQ(r.S32(), texture);
    EXPECT_EQ(r.S32(), -1) << "no surface for a texture";
    EXPECT_EQ(r.U32(), 2u);
    EXPECT_EQ(r.U32(), 2u);
    ASSERT_EQ(r.U32(), 16u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.U32(), 0xFFFF0000u);

    EXPECT_EQ(r.S32(), -1) << "a texture of another format";
    EXPECT_EQ(r.S32(), -1) << "a surface that does not exist";
    EXPECT_EQ(r.S32(), -1) << "a texture that does not exist";
    EXPECT_TRUE(r.AtEnd());
    GR_Surface_Free(surface, true);
    GR_Texture_Free(texture);
    GR_Texture_Free(other);
}

}  // namespace

}  // namespace VH_UNITY_ID
