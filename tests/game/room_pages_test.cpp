// The texture pages and surfaces the rooms hold, played through the harness: the loading room lets go
// of the groups the next room does not draw and loads them again on the way back, the language room's
// fonts other than the chosen language's go once it is left and come back before it shows again, and
// the game's surfaces carry no depth buffer.
#include <string>
#include <vector>

#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/surface.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "tests/game/menus_fixture.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kEnglish = 1;
constexpr int kLanguageFonts[] = {asset::fnt_arabic, asset::fnt_latin,  asset::fnt_turkish, asset::fnt_hindi,
                                  asset::fnt_russian, asset::fnt_chinese, asset::fnt_japanese, asset::fnt_korean};

class RoomPages : public MenusTest {
protected:
    double Status(const char* group) { return K().CallReal("texturegroup_get_status", {group}); }
    // The texture page of a font (-1 without one).
    static int PageOf(int font) {
        const CFontVH* f = Font_Get(font);
        const TexturePageEntry* e = f ? f->GetTexture() : nullptr;
        return e ? e->texture : -1;
    }
    // The page has its device texture: it draws as itself, not as a page still loading.
    static bool OnTheDevice(int page) {
        const TexturePage* e = GR_Texture_GetEntry(page);
        return e && e->texture && !e->fallback && (e->texture->flags & kTexObjectsMade);
    }
    // Every page of a group on the device.
    bool GroupDrawable(const char* group) {
        LocalValue pages = K().Call("texturegroup_get_textures", {group});
        const RValueArray* a = pages->arr;
        if (RValue_Kind(pages.get()) != KIND_ARRAY || !a || a->length == 0) return false;
        for (int32_t i = 0; i < a->length; ++i)
            if (!OnTheDevice(int(RValue_ToReal(&a->elements[i])))) return false;
        return true;
    }
};

// Menu, board and back: each room's pictures are on the device from its first step, and the room left
// behind keeps none of its own.
TEST_F(RoomPages, TheLoadingRoomLetsGoOfTheGroupsTheNextRoomDoesNotDrawAndLoadsThemOnTheWayBack) {
    BootTo(asset::room_flags);
    K().SetGlobal("lang", kEnglish);
    Goto(2, asset::room_mm);
    EXPECT_TRUE(GroupDrawable("tg_mm"));
    Goto(3, asset::room_board);
    EXPECT_EQ(Status("tg_mm"), 0) << "the menu's pictures went with the menu";
    EXPECT_TRUE(GroupDrawable("tg_board"));
    Goto(2, asset::room_mm);
    EXPECT_TRUE(GroupDrawable("tg_mm")) << "loaded again before the menu's first frame";
    EXPECT_EQ(Status("tg_board"), 0);
    K().Step(30);
    EXPECT_TRUE(GroupDrawable("tg_mm"));
    EXPECT_TRUE(K().Errors().empty()) << K().Errors().front();
}

// From the board to the language room the board's pictures stay: the choice leads back there.
TEST_F(RoomPages, OnTheWayToTheLanguageRoomTheGroupOfTheRoomTheChoiceLeadsToStays) {
    BootTo(asset::room_flags);
    K().SetGlobal("lang", kEnglish);
    Goto(3, asset::room_board);
    int id = -1;
    ASSERT_TRUE(Function_ResolveName("texturegroup_unload", &id));
    menus_test::Originals()["texturegroup_unload"] = Builtin_EntryAt(id)->handler;
    Builtin_ReplaceHandler("texturegroup_unload", menus_test::LogCall);
    menus_test::CallLog().clear();
    K().SetGlobal("flags_after_goto", 3);
    Goto(0, asset::room_flags);
    EXPECT_EQ(menus_test::CallLog(), std::vector<std::string>{}) << "nothing else was loaded";
    EXPECT_GE(Status("tg_board"), 2);
    K().SetGlobal("flags_after_goto", 2);
    Goto(0, asset::room_flags);
    EXPECT_EQ(menus_test::CallLog(), std::vector<std::string>{"texturegroup_unload tg_board"});
}

// The kitchen keeps the look it shows and the customers; the shop keeps the bought look (its wall lets
// go of a next look the player cannot afford).
TEST_F(RoomPages, TheKitchenAndTheShopKeepTheLooksTheyShow) {
    BootTo(asset::room_flags);
    K().SetGlobal("lang", kEnglish);
    K().SetGlobal("up_bg", 1);
    Goto(5, asset::room_shop);
    for (const char* g : {"tg_shop", "tg_bg_1"}) EXPECT_GE(Status(g), 2) << g;
    Goto(4, asset::room_game);
    for (const char* g : {"tg_zbon", "tg_kavrasto", "tg_bg_1"}) EXPECT_GE(Status(g), 2) << g;
    for (const char* g : {"tg_shop", "tg_bg_0", "tg_bg_2", "tg_mm", "tg_board", "tg_logo"}) EXPECT_EQ(Status(g), 0) << g;
}

// The language room draws every language's font; once it is left only the chosen language's page
// stays, and the pages are on the device again when the room opens again.
TEST_F(RoomPages, TheOtherLanguagesFontPagesGoWithTheLanguageRoomAndComeBackWithIt) {
    BootTo(asset::room_flags);
    K().Step(5);
    K().SetGlobal("lang", kEnglish);
    Goto(1, asset::room_logo);
    for (int font : kLanguageFonts) {
        if (font == asset::fnt_latin) continue;
        EXPECT_FALSE(OnTheDevice(PageOf(font))) << font;
    }
    Goto(0, asset::room_flags);
    for (int font : kLanguageFonts) EXPECT_TRUE(OnTheDevice(PageOf(font))) << font;
}

// Nothing the game draws tests depth: the application surface, sized to the view at start-up, and the
// pause picture's surface come without a depth buffer.
TEST_F(RoomPages, TheGamesSurfacesHaveNoDepthBuffer) {
    BootTo(asset::room_flags);
    const CSurface* app = GR_Surface_Get(AppSurface_Id());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->depthTexture, -1);
    const double made = K().CallReal("surface_create", {64, 64});
    const CSurface* s = GR_Surface_Get(int32_t(made));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->depthTexture, -1);
    K().Call("surface_free", {made});
}

}  // namespace

}  // namespace VH_UNITY_ID
