// The texture_* built-ins through the call gate on the recording device: page sizes and entry
// coordinates of the handles a game holds, numbers that are no handle, and the global load scale.
#include <cmath>

#include "runner/gfx/texture_global_scale.h"
#include "runner/gfx/texture_table.h"
#include "tests/draw/draw_fixture.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::Num;

class TextureBuiltins : public vhdraw::DrawTest {
protected:
    void TearDown() override {
        TextureGlobalScale_Set(1);
        DrawTest::TearDown();
    }
    static std::vector<double> Uvs(double handle) { return Uvs(Num(handle)); }
    static std::vector<double> Uvs(const LocalValue& handle) {
        const auto r = Call("texture_get_uvs", {handle});
        std::vector<double> out;
        for (int i = 0; i < r.Length(); ++i) out.push_back(r.At(i));
        return out;
    }
};

const std::vector<double> kDefaultUvs = {0, 0, 1, 1, 0, 0, 1, 1};

TEST_F(TextureBuiltins, IdsAndEntriesAnswerTheirPage) {
    // A surface's texture id, as surface_get_texture hands it to the game.
    const LocalValue surface = Call("surface_create", {Num(64), Num(32)}).value;
    const LocalValue texture = Call("surface_get_texture", {surface}).value;
    EXPECT_EQ(Call("texture_get_width", {texture}).value->real, 64);
    EXPECT_EQ(Call("texture_get_height", {texture}).value->real, 32);
    EXPECT_EQ(Uvs(texture), kDefaultUvs) << "a plain texture is not an entry";
    const int32_t id = int32_t(texture.get()->i64);

    // A trimmed 8 x 4 cut at (16, 8) of a 16 x 8 original.
    TexturePageEntry tpe{16, 8, 8, 4, 2, 3, 8, 4, 16, 8, id};
    const double handle = double(GR_Texture_TpeHandle(&tpe));
    EXPECT_EQ(Call("texture_get_width", {Num(handle)}).value->real, 64) << "the entry's page";
    EXPECT_EQ(Uvs(handle), (std::vector<double>{0.25, 0.25, 0.375, 0.375, 2, 3, 0.5, 0.5}));
    GR_Texture_UnregisterTpe(&tpe);
}

// Only -1, ids and registered entry handles are textures: any other number, an unregistered entry
// handle among them, is never followed as an address.
TEST_F(TextureBuiltins, NumbersThatAreNoHandleAnswerTheUnknownTexture) {
    TexturePageEntry stale{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0};
    const double staleHandle = double(GR_Texture_TpeHandle(&stale));
    GR_Texture_UnregisterTpe(&stale);
    for (double bad : {-1.0, 5000.0, 123456789.0, 140737488355328.0, staleHandle, -77.0}) {
        EXPECT_EQ(Call("texture_get_width", {Num(bad)}).value->real, 1) << bad;
        EXPECT_EQ(Call("texture_get_height", {Num(bad)}).value->real, 1) << bad;
        EXPECT_EQ(Uvs(bad), kDefaultUvs) << bad;
        EXPECT_EQ(Call("texture_preload", {Num(bad)}).error, "") << bad;
        EXPECT_EQ(Call("texture_set_priority", {Num(bad), Num(3)}).error, "") << bad;
    }
}

TEST_F(TextureBuiltins, TheGlobalScaleTakesPositivePowersOfTwoOnly) {
    for (int good : {1, 2, 64}) {
        EXPECT_EQ(Call("texture_global_scale", {Num(good)}).error, "") << good;
        EXPECT_EQ(TextureGlobalScale(), good);
    }
    for (int bad : {3, 0, -2}) {
        EXPECT_EQ(Call("texture_global_scale", {Num(bad)}).error,
                  "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)")
            << bad;
        EXPECT_EQ(TextureGlobalScale(), 64) << "kept";
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
