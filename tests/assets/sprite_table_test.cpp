// The sprite table's run-time life and the sprite built-ins, called by name through the call gate:
// sprites from image files in the game's folder and the save area, deletes and copies, properties,
// masks and nine-slices, sprites from surface regions on the GL device, and frames saved as PNG.
#include <gtest/gtest.h>

#include <sstream>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/skeleton/atlas.h"
#include "runner/assets/nine_slice.h"
#include "runner/assets/resource_builtins.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/instance.h"
#include "runner/core/async/async_events.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/draw/shapes.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/room_instances.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "tests/support/one_worker.h"
#include "tests/support/wait_until.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;
using restest::CallBuiltin;
using restest::ListTexts;

namespace {

// References carry this type word beside the index. The tests that need a reference of the wrong
// kind use 0x1000000, which the error text names as an object.
constexpr uint32_t kSpriteRef = 0x1000001;

// Page: four 4 x 4 frames side by side (red, green, red, green).
const std::vector<std::string> kPage = {"####++++####++++", "####++++####++++", "####++++####++++",
                                        "####++++####++++"};
// The two entries cover the first red and the first green frame of the page. Sprite 0 has both
// frames and sprite 1 the green one alone, and tests rely on these counts: 2 after a copy of
// sprite 0, 1 after a copy of sprite 1.
constexpr const char* kSprites = R"(,
  "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 4, "y": 0, "w": 4, "h": 4, "texture": 0}],
  "sprites": [{"name": "spr_pair", "frames": [0, 1], "origin": [2, 2]},
              {"name": "spr_one", "frames": [1]}])";

// A strip of width x height: column c is red when c % 3 == 0, else green; the bottom row transparent.
std::vector<std::string> Strip(int width, int height) {
    // The grid starts out green, and the loop then overwrites every cell. The three-column pattern
    // means that a frame whose first column is a multiple of 3 starts on red, which the
    // frame-cutting test uses.
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), '+'));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[size_t(y)][size_t(x)] = y == height - 1 ? '.' : x % 3 == 0 ? '#' : '+';
    return rows;
}

// Copies the pixels row by row, so pixel (x, y) is at y * width + x. This counts on bits without
// padding between rows, and on b not being null.
std::vector<uint32_t> Words(const CBitmap32* b) {
    const uint32_t* p = b->GetBits(nullptr);
    return std::vector<uint32_t>(p, p + size_t(b->GetWidth()) * size_t(b->GetHeight()));
}

// Each test gets the GL device, a resource built-in table made afresh, the two sprites of kSprites
// and a save folder apart from the game's. TearDown has to undo the process-wide parts: the table,
// the dialog switch and the environment variable.
class SpriteTableTest : public spritetest::SpriteData<vhgfx::GlDisplayTest> {
protected:
    void SetUp() override {
        SpriteData::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the rest would run on a fixture that is not ready.
        ASSERT_FALSE(HasFatalFailure());
        Core_State().errors.showDialogs = false;
        // The table is emptied before it is filled, so that sprite_exists lands at position 0; the
        // test of the rows counts from there.
        Builtin_FreeTable();
        ResourceFunctions_Init();
        Load(kPage, kSprites);
        game = fs::path(Runner_GetGameFolder());
        const fs::path root = vhtest::ScratchDir("sprite_table_save");
        // The value is copied into a string before setenv, which may invalidate the pointer getenv
        // gave. Unset and empty both become an empty string, and TearDown removes the variable for
        // either.
        previousData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
        Runner_SetGameName("Kavrasto");
        // Comes after the variable and the game name are set, since the save folder is made up of
        // both: the root, then the name.
        Win32_ResetSavePrePend();
        save = root / "Kavrasto";
        fs::create_directories(save);
        spritetest::WritePage(game / "strip.png", Strip(100, 20));
        // Events left over from before would upset the tests that count what a call has queued.
        AsyncEvent_Drain();
    }
    void TearDown() override {
        // The box test hands over a room that lives on its stack; if that test stops early, the
        // global pointer would otherwise outlive the room.
        RoomInstances_SetCurrent(nullptr);
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        if (previousData.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", previousData.c_str(), 1);
        Win32_ResetSavePrePend();
        SpriteData::TearDown();
    }
    restest::Call Add(const char* file, double frames, double remove = 0) {
        return CallBuiltin("sprite_add", {file, frames, remove, 0.0, 0.0, 0.0});
    }
    static LocalValue Sprite(int32_t index) { return restest::Ref(kSpriteRef, index); }
    fs::path game, save;
    std::string previousData;
};

TEST_F(SpriteTableTest, TheResourceFamiliesHoldTheirRowsInOrderWithTheBuiltFamiliesFilled) {
    // Every row's name and argument count, in registration order.
    const std::string table =
        "sprite_exists 1 sprite_get_name 1 sprite_get_number 1 sprite_get_width 1 sprite_get_height 1 "
        "sprite_get_xoffset 1 sprite_get_yoffset 1 sprite_get_bbox_mode 1 sprite_get_bbox_left 1 "
        "sprite_get_bbox_top 1 sprite_get_bbox_right 1 sprite_get_bbox_bottom 1 sprite_get_speed 1 "
        "sprite_get_speed_type 1 sprite_set_speed 3 sprite_set_offset 3 sprite_set_bbox_mode 2 "
        "sprite_set_bbox 5 sprite_collision_mask 9 sprite_get_tpe 2 sprite_get_nineslice 1 "
        "sprite_set_nineslice 2 sprite_nineslice_create 0 sprite_set_cache_size 2 "
        "sprite_set_cache_size_ext 3 sprite_add 6 sprite_add_ext 5 sprite_replace 7 "
        "sprite_create_from_surface 9 sprite_add_from_surface 8 sprite_duplicate 1 sprite_assign 2 "
        "sprite_merge 2 sprite_delete 1 sprite_set_alpha_from_sprite 2 sprite_save 3 sprite_save_strip 2 "
        "texture_prefetch 1 texture_flush 1 texture_is_ready 1 texture_debug_messages 1 "
        "texturegroup_get_textures 1 texturegroup_get_sprites 1 texturegroup_get_fonts 1 "
        "texturegroup_get_tilesets 1 texturegroup_get_names 0 texturegroup_get_status 1 texturegroup_load -1 "
        "texturegroup_unload 1 texturegroup_set_mode -1 sprite_prefetch 1 sprite_prefetch_multi 1 "
        "sprite_flush 1 sprite_flush_multi 1 font_exists 1 font_get_name 1 font_get_fontname 1 "
        "font_get_size 1 font_get_bold 1 font_get_italic 1 font_get_first 1 font_get_last 1 font_add 6 "
        "font_add_enable_aa 1 font_add_get_enable_aa 0 font_add_sprite 4 font_add_sprite_ext 4 "
        "font_replace_sprite 5 font_replace_sprite_ext 5 font_delete 1 font_set_cache_size 2 script_exists 1 "
        "script_get_name 1 script_execute -1 script_execute_ext -1 path_exists 1 path_get_name 1 "
        "path_get_length 1 path_get_kind 1 path_get_closed 1 path_get_precision 1 path_get_number 1 "
        "path_get_point_x 2 path_get_point_y 2 path_get_point_speed 2 path_get_x 2 path_get_y 2 "
        "path_get_speed 2 path_set_kind 2 path_set_closed 2 path_set_precision 2 path_add 0 path_duplicate 1 "
        "path_assign 2 path_append 2 path_delete 1 path_add_point 4 path_insert_point 5 path_change_point 5 "
        "path_delete_point 2 path_clear_points 1 path_reverse 1 path_mirror 1 path_flip 1 path_rotate 2 "
        "path_rescale 3 path_shift 3 timeline_exists 1 timeline_get_name 1 timeline_add 0 timeline_delete 1 "
        "timeline_clear 1 timeline_size 1 timeline_max_moment 1 timeline_moment_clear 2 "
        "timeline_moment_add_script 3 object_exists 1 object_get_name 1 object_get_sprite 1 "
        "object_get_mask 1 object_get_parent 1 object_get_solid 1 object_get_visible 1 "
        "object_get_persistent 1 object_get_physics 1 object_is_ancestor 2 object_set_sprite 2 "
        "object_set_mask 2 object_set_solid 2 object_set_visible 2 object_set_persistent 2 room_exists 1 "
        "room_get_name 1 room_get_info 1 room_set_width 2 room_set_height 2 room_set_persistent 2 "
        "room_set_background_color 3 room_set_background_colour 3 room_set_viewport 7 room_get_viewport 2 "
        "room_set_view_enabled 2 room_get_camera 2 room_set_camera 3 room_add 0 room_duplicate 1 "
        "room_assign 2 room_instance_add 4 room_instance_clear 1 asset_get_index 1 asset_get_type 1 "
        "asset_get_ids 1 animcurve_create 0 animcurve_destroy 1 animcurve_exists 1 animcurve_get 1 "
        "animcurve_get_channel 2 animcurve_get_channel_index 2 animcurve_channel_new 0 animcurve_point_new 0 "
        "animcurve_channel_evaluate 2 sequence_create 0 sequence_destroy 1 sequence_exists 1 sequence_get 1 "
        "sequence_get_objects 1 sequence_instance_override_object 3 sequence_track_new 1 "
        "sequence_keyframe_new 1 sequence_keyframedata_new 1 fx_create 1 fx_get_name 1 "
        "fx_get_parameter_names 1 fx_get_parameter 2 fx_get_parameters 1 fx_get_single_layer 1 "
        "fx_set_parameter -1 fx_set_parameters 2 fx_set_single_layer 2 layer_set_fx 2 layer_get_fx 1 "
        "layer_clear_fx 1 layer_enable_fx 2 layer_fx_is_enabled 1 asset_add_tags 2 asset_remove_tags 2 "
        "asset_clear_tags 1 asset_has_tags 2 asset_has_any_tag 2 asset_get_tags 1 tag_get_assets 1 "
        "tag_get_asset_ids 2 ";
    // The families not built yet in this program: animation curve and sequence.
    const auto unbuilt = [](const std::string& name) {
        // Once one of these families gets its handlers, its prefix has to go, or the handler check
        // in the loop below fails.
        for (const char* prefix : {"animcurve_", "sequence_"})
            if (name.starts_with(prefix)) return true;
        return false;
    };
    std::istringstream rows(table);
    std::string name;
    int argCount = 0, position = 0;
    // position counts the rows read from the text, so it is both the index looked up and the total
    // checked after the loop. The loop ends when no pair of name and count is left.
    for (; rows >> name >> argCount; ++position) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(position);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_STREQ(e->name, name.c_str());
        EXPECT_EQ(e->argCount, argCount) << name;
        EXPECT_EQ(e->handler == &Builtin_Unavailable, unbuilt(name)) << name;
    }
    EXPECT_EQ(position, 192);
    // The older name of texturegroup_set_mode follows the table.
    ASSERT_EQ(Builtin_Count(), 193);
    EXPECT_STREQ(Builtin_EntryAt(192)->name, "texturegroup_mode");
    // Row 49 is texturegroup_set_mode counted from 0, so adding or removing a row above it in the
    // table means changing this number as well as 192 and 193.
    EXPECT_EQ(Builtin_EntryAt(192)->handler, Builtin_EntryAt(49)->handler);
}

TEST_F(SpriteTableTest, AnImageStripIsCutIntoEqualFramesOfAFreshSlot) {
    const int32_t before = Sprite_Count();
    // 100 / 3 gives 33 columns a frame, so three frames use columns 0 to 98 and column 99 is left
    // over.
    const restest::Call three = Add("strip.png", 3);
    ASSERT_EQ(three.error, "");
    EXPECT_EQ(three.RefType(), kSpriteRef);
    ASSERT_EQ(three.RefIndex(), before);
    const LocalValue s = Sprite(before);
    EXPECT_EQ(CallBuiltin("sprite_get_number", {s}).Real(), 3);
    EXPECT_EQ(CallBuiltin("sprite_get_width", {s}).Real(), 33) << "the last column is in no frame";
    EXPECT_EQ(CallBuiltin("sprite_get_height", {s}).Real(), 20);
    EXPECT_EQ(CallBuiltin("sprite_get_name", {s}).Text(), "__newsprite" + std::to_string(before));
    EXPECT_EQ(Sprite_Find(("__newsprite" + std::to_string(before)).c_str()), before);
    // Each frame starts on a red column: frame 1 is columns 33..65.
    const CSprite* sprite = Sprite_Get(before);
    ASSERT_EQ(sprite->numBitmaps, 3);
    // Column 33 is a multiple of 3 and so red, column 34 green. A cut that is off by one column
    // would show in this pair.
    EXPECT_EQ(Words(sprite->bitmaps[1])[0], vhgfx::kRed);
    EXPECT_EQ(Words(sprite->bitmaps[1])[1], vhgfx::kGreen);

    // Frame counts are kept within 1 .. image width.
    const struct {
        // A count of 0 or -4 is raised to 1 and leaves the full 100 columns; 500 is lowered to 100
        // frames of one column.
        double frames;
        double number, width;
    } counts[] = {{0, 1, 100}, {-4, 1, 100}, {500, 100, 1}};
    for (const auto& c : counts) {
        const restest::Call added = Add("strip.png", c.frames);
        const LocalValue ref = Sprite(int32_t(added.RefIndex()));
        EXPECT_EQ(CallBuiltin("sprite_get_number", {ref}).Real(), c.number) << c.frames;
        EXPECT_EQ(CallBuiltin("sprite_get_width", {ref}).Real(), c.width) << c.frames;
    }
}

TEST_F(SpriteTableTest, TheSaveAreaIsLookedInFirst) {
    // The game folder already holds a strip.png 100 wide. This one is 8 wide, so the width tells
    // which file was opened.
    spritetest::WritePage(save / "strip.png", Strip(8, 2));
    const restest::Call added = Add("strip.png", 1);
    EXPECT_EQ(CallBuiltin("sprite_get_width", {Sprite(int32_t(added.RefIndex()))}).Real(), 8);
}

TEST_F(SpriteTableTest, FilesThatAreMissingOrDoNotDecodeAddNothing) {
    // The stream is a temporary, so the file is written and closed at the end of the statement,
    // before sprite_add opens it. WriteHero and the .qbs test rely on the same.
    std::ofstream(game / "notes.png") << "not an image";
    const int32_t before = Sprite_Count();
    for (const char* file : {"missing.png", "notes.png"}) {
        const restest::Call added = Add(file, 1);
        EXPECT_EQ(added.RefType(), kSpriteRef) << file;
        EXPECT_EQ(added.RefIndex(), -1) << file;
        EXPECT_EQ(Sprite_Count(), before) << file;
    }
    // The background load of a file that is in neither place fails at once: status -3, no slot.
    EXPECT_EQ(CallBuiltin("sprite_add_ext", {"missing.png", 1.0, 0.0, 0.0, 0.0}).RefIndex(), -1);
    EXPECT_EQ(Sprite_Count(), before);
    // sprite_add_ext tells this failure through the event queue as well, so the status is read
    // from the one event of type 60. Its id of -1 matches the index the call returned.
    const std::vector<AsyncEventRecord> events = AsyncEvent_Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventType, 60);
    EXPECT_EQ(restest::MapText(events[0].map, "filename"), "missing.png");
    EXPECT_EQ(restest::MapNumber(events[0].map, "id"), -1);
    EXPECT_EQ(restest::MapNumber(events[0].map, "http_status"), 0);
    EXPECT_EQ(restest::MapNumber(events[0].map, "status"), -3);
}

TEST(SkeletonFilePaths, TheDirectoryEndsAtTheLastSeparatorAndTheNameAtItsLastDot) {
    // The name is cut at the last dot behind the separator: in "a.b/c" the dot belongs to the
    // directory, so the name stays "c". The directory keeps its separator, so a file name can be
    // joined straight on.
    const struct {
        const char *path, *directory, *name;
    } cases[] = {
        {"C:\\data\\hero.json", "C:\\data\\", "hero"},
        {"data/hero.run.json", "data/", "hero.run"},
        {"a.b/c", "a.b/", "c"},
        {"hero.json", "", "hero"},  // no separator: no directory
    };
    for (const auto& c : cases) {
        std::string directory, name;
        CSkeletonSprite::SplitPath(c.path, &directory, &name);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

// The body attachment is 16 by 8, which becomes the sprite's size. The shadow slot has no
// attachment, walk has no keys and night has no attachments, so the list tests also meet empty
// parts.
const char* const kHeroSkeleton = R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}, {"name": "shadow", "bone": "root"}],
  "skins": [{"name": "default", "attachments": {"body": {"body": {"width": 16, "height": 8}}}}, {"name": "night"}],
  "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 1}]}}}, "walk": {}}})";

// The skeleton sprite's files as a game ships them: atlas, skeleton text and page image.
void WriteHero(const fs::path& game) {
    fs::create_directories(game / "data");
    // The image is 32 by 16 while the atlas text below claims 1 by 1, so a check on the page size
    // shows which of the two was used.
    spritetest::WritePage(game / "data" / "hero.png", Strip(32, 16));
    std::ofstream(game / "data" / "hero.atlas") << "hero.png\nsize: 1, 1\nbody\nbounds: 2, 3, 16, 8\n";
    std::ofstream(game / "data" / "hero.json") << kHeroSkeleton;
}

TEST_F(SpriteTableTest, ASkeletonJsonLoadsTheAtlasTextsAndPageImageBesideIt) {
    WriteHero(game);
    // These lie in the save folder itself under the base name data.run, so the loader has to cut
    // the last extension and no more to find the atlas. No none.png is written.
    std::ofstream(save / "data.run.atlas") << "none.png\nsize: 4, 4\nbody\nbounds: 0, 0, 4, 4\n";
    std::ofstream(save / "data.run.json") << kHeroSkeleton;
    std::ofstream(game / "data" / "bad.atlas") << "none.png\nsize: 4, 4\n";
    std::ofstream(game / "data" / "bad.json") << "{\"bones\": [";

    vhtest::ConsoleCapture console;
    const restest::Call added = Add("data/hero.json", 1);
    ASSERT_GE(added.RefIndex(), 0) << console.Text();
    const CSprite* sprite = Sprite_Get(int32_t(added.RefIndex()));
    EXPECT_EQ(sprite->spriteType, SPRITE_TYPE_SKELETON);
    EXPECT_EQ(sprite->numFrames, 2147483647);
    // The size comes from the skeleton's 16 by 8 attachment, not from the 32 by 16 page image.
    EXPECT_EQ(sprite->width, 16);
    EXPECT_EQ(sprite->height, 8);
    ASSERT_NE(sprite->skeletonData, nullptr);
    EXPECT_TRUE(console.Contains("First region name: body, x: 2, y: 3\n")) << console.Text();
    EXPECT_TRUE(console.Contains("First page name: hero.png, size: 32, 16\n")) << console.Text();
    EXPECT_TRUE(console.Contains("Default skin name: default\n")) << console.Text();
    // The page is the decoded image's texture, and its size places the region.
    const int texture = sprite->skeletonData->GetAtlasPageTexture(0);
    EXPECT_GE(texture, 0);
    EXPECT_EQ(GR_Texture_GetWidth(texture), 32);
    // The region starts at x 2 and is 16 wide, so it ends at 18 of the page's 32 columns.
    EXPECT_FLOAT_EQ(spAtlas_findRegion(sprite->skeletonData->atlas, "body")->u2, 18.0f / 32.0f);

    // From the save area, with a dotted base name; its page image is missing, so the page has no texture.
    const restest::Call dotted = Add("data.run.json", 1);
    ASSERT_GE(dotted.RefIndex(), 0) << console.Text();
    // A missing page image does not fail the add: the sprite is made, and its page has the texture
    // -1.
    EXPECT_EQ(Sprite_Get(int32_t(dotted.RefIndex()))->skeletonData->GetAtlasPageTexture(0), -1);

    // A skeleton text that does not read is reported, then the file is tried as an image and fails.
    EXPECT_EQ(Add("data/bad.json", 1).RefIndex(), -1);
    EXPECT_TRUE(console.Contains("Error: skeleton text is not valid JSON")) << console.Text();
    EXPECT_EQ(Add("data/none.json", 1).RefIndex(), -1);

    // Deleting the sprite frees the page texture it loaded.
    CallBuiltin("sprite_delete", {Sprite(int32_t(added.RefIndex()))});
    EXPECT_EQ(GR_Texture_GetEntry(texture), nullptr);
}

// sprite_add_ext of a skeleton: the sprite holds it when the manager's pass reports it built.
// Texts that are missing or do not read report -4, a sprite deleted while its pages load -2, and
// none of them keeps anything.
TEST_F(SpriteTableTest, ABackgroundSkeletonLoadIsReportedByTheManagersPass) {
    WriteHero(game);
    std::ofstream(game / "data" / "bad.json") << "{\"bones\": [";
    std::ofstream(game / "data" / "lone.json") << kHeroSkeleton;  // no atlas beside it
    const auto add = [](const char* file) {
        return CallBuiltin("sprite_add_ext", {file, 1.0, 0.0, 0.0, 0.0}).RefIndex();
    };
    // All of these calls get a slot at once, even those that will fail: the named file exists, and
    // a text that is bad or missing beside it is found out later. hero and deleted ask for the
    // same files but are separate sprites.
    const double hero = add("data/hero.json"), bad = add("data/bad.json"), lone = add("data/lone.json");
    const double deleted = add("data/hero.json");
    ASSERT_GE(hero, 0);
    ASSERT_GE(bad, 0);
    ASSERT_GE(lone, 0);
    EXPECT_TRUE(AsyncEvent_Drain().empty()) << "nothing is reported before the pass";
    TextureLoadManager_Get().Update();  // the pages are asked for
    // The delete falls between two passes, after the pages were asked for and before the sprite is
    // built, which is the case that gives -2.
    CallBuiltin("sprite_delete", {Sprite(int32_t(deleted))});
    // Four more passes are enough for the other loads to finish, the successful one included; the
    // request count at the end shows that nothing is left.
    for (int frame = 0; frame < 4; ++frame) TextureLoadManager_Get().Update();
    const std::vector<AsyncEventRecord> events = AsyncEvent_Drain();
    ASSERT_EQ(events.size(), 4u);
    std::map<double, double> status;
    // The events are matched by sprite id, so the order in which the loads end does not matter.
    for (const AsyncEventRecord& e : events) status[restest::MapNumber(e.map, "id")] = restest::MapNumber(e.map, "status");
    EXPECT_EQ(status[hero], 0);
    EXPECT_EQ(status[bad], -4);
    EXPECT_EQ(status[lone], -4) << "a missing text counts as arrived without data";
    EXPECT_EQ(status[deleted], -2);
    const CSprite* built = Sprite_Get(int32_t(hero));
    EXPECT_EQ(built->spriteType, SPRITE_TYPE_SKELETON);
    EXPECT_EQ(built->width, 16);
    const int texture = built->skeletonData->GetAtlasPageTexture(0);
    EXPECT_GE(texture, 0) << "the page image is the page's texture";
    EXPECT_EQ(GR_Texture_GetWidth(texture), 32);
    EXPECT_EQ(Sprite_Get(int32_t(bad))->skeletonData, nullptr);
    EXPECT_EQ(Sprite_Get(int32_t(lone))->skeletonData, nullptr);
    EXPECT_EQ(TextureLoadManager_Get().SpriteRequestCount(), 0);
}

// Each frame's pass moves the load one step: read texts (2), pages loaded, with prefetch decoded
// (4) before the build (6), then built (7) and gone. A one-worker job manager runs the file, decode
// and waiting jobs on a thread, so the waits (3, 5) may be seen too.
TEST_F(SpriteTableTest, ABackgroundSkeletonDecodesItsPagesBeforeTheBuildOnlyWithPrefetch) {
    WriteHero(game);
    // The states are those listed above the test; the final -1 is what SpriteRequestState gives
    // once the request is gone. Without prefetch the load goes from 2 to 6, leaving out 4.
    const struct {
        double prefetch;
        std::vector<int> states;  // without the waits
    } cases[] = {{1, {2, 4, 6, 7, -1}}, {0, {2, 6, 7, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefetch);
        vhtest::OneWorker worker;
        const int index = int(CallBuiltin("sprite_add_ext", {"data/hero.json", 1.0, 0.0, 0.0, c.prefetch}).RefIndex());
        ASSERT_GE(index, 0);
        const auto state = [&] { return TextureLoadManager_Get().SpriteRequestState(index); };
        std::vector<int> seen, waits;
        const auto until = std::chrono::steady_clock::now() + vhtest::kWaitLimit;
        // Each turn does one thing: it notes a state that is new, or, when the state is already
        // the last one noted, runs one pass. At state 2, for example, the first turn puts 2 in the
        // list and the next calls Update. The loop ends at -1, and the deadline ends it if the
        // load hangs.
        while (std::chrono::steady_clock::now() < until && (seen.empty() || seen.back() != -1)) {
            const int now = state();
            // A wait ends when the worker is done, so the loop sleeps instead of running a pass.
            // Waits go into a list of their own because whether one is caught depends on timing.
            if (now == 1 || now == 3 || now == 5) {  // a worker is on it
                if (waits.empty() || waits.back() != now) waits.push_back(now);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
            } else {
                TextureLoadManager_Get().Update();
            }
        }
        EXPECT_EQ(seen, c.states);
        for (int w : waits) EXPECT_TRUE(c.prefetch || w != 5) << "no decode wait without prefetch";
        const std::vector<AsyncEventRecord> events = AsyncEvent_Drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(restest::MapNumber(events[0].map, "status"), 0);
        const CSprite* built = Sprite_Get(index);
        ASSERT_TRUE(built && built->skeletonData);
        EXPECT_GE(built->skeletonData->GetAtlasPageTexture(0), 0);
    }
}

// A ".qbs" file is a skeleton sprite of the texts beside it, loaded at once with its origin by both
// adds; sprite_add_ext reports only a failure (-4), and a failed add keeps no slot.
TEST_F(SpriteTableTest, AQbsFileLoadsTheSkeletonBesideItAtOnce) {
    WriteHero(game);
    // Upper and lower case extensions are both recognised, here and in lone.qbs. The text inside
    // the file does not describe the skeleton; that comes from hero.json and hero.atlas beside it.
    std::ofstream(game / "data" / "hero.QBS") << "skeleton";
    std::ofstream(game / "data" / "lone.qbs") << "skeleton";  // nothing beside it
    const int32_t count = Sprite_Count();
    // sprite_add takes the origin as its last two arguments, sprite_add_ext as its third and
    // fourth, followed by prefetch.
    const restest::Call added = CallBuiltin("sprite_add", {"data/hero.QBS", 1.0, 0.0, 0.0, 5.0, 6.0});
    const restest::Call addedExt = CallBuiltin("sprite_add_ext", {"data/hero.QBS", 1.0, 7.0, 8.0, 0.0});
    for (const restest::Call* c : {&added, &addedExt}) {
        ASSERT_GE(c->RefIndex(), 0);
        const CSprite* s = Sprite_Get(int32_t(c->RefIndex()));
        EXPECT_EQ(s->spriteType, SPRITE_TYPE_SKELETON);
        EXPECT_EQ(s->width, 16);
        ASSERT_NE(s->skeletonData, nullptr);
        EXPECT_GE(s->skeletonData->GetAtlasPageTexture(0), 0);
    }
    EXPECT_EQ(Sprite_Get(int32_t(added.RefIndex()))->xOrigin, 5);
    EXPECT_EQ(Sprite_Get(int32_t(added.RefIndex()))->yOrigin, 6);
    EXPECT_EQ(Sprite_Get(int32_t(addedExt.RefIndex()))->xOrigin, 7);
    EXPECT_TRUE(AsyncEvent_Drain().empty()) << "a loaded one is not reported";

    EXPECT_EQ(CallBuiltin("sprite_add", {"data/lone.qbs", 1.0, 0.0, 0.0, 0.0, 0.0}).RefIndex(), -1);
    EXPECT_EQ(CallBuiltin("sprite_add_ext", {"data/lone.qbs", 1.0, 0.0, 0.0, 0.0}).RefIndex(), -1);
    const std::vector<AsyncEventRecord> events = AsyncEvent_Drain();
    // Two adds failed but one event is queued: sprite_add tells its failure by the index alone.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(restest::MapNumber(events[0].map, "status"), -4);
    EXPECT_EQ(Sprite_Count(), count + 2) << "the failed adds took their slots back";
}

TEST_F(SpriteTableTest, SkeletonListsNameEveryPartInDataOrder) {
    // SetUp fills the table with the resource built-ins; the skeleton lists are called by name too
    // and come from this registration.
    Graphics_RegisterBuiltins();
    WriteHero(game);
    const LocalValue hero = Sprite(int32_t(Add("data/hero.json", 1).RefIndex()));
    const struct {
        const char* builtin;
        std::vector<std::string> names;
    } lists[] = {
        {"skeleton_animation_list", {"idle", "walk"}},
        {"skeleton_skin_list", {"default", "night"}},
        {"skeleton_bone_list", {"root"}},
        {"skeleton_slot_list", {"body", "shadow"}},
    };
    for (const auto& l : lists) {
        // The built-in fills a list made by the caller, whose handle goes in as a number. It
        // returns -1 even on success, so the empty error text and the list's contents are what
        // show that it worked.
        const int32_t list = DsList_Create();
        const restest::Call call = CallBuiltin(l.builtin, {hero, double(list)});
        EXPECT_EQ(call.error, "") << l.builtin;
        EXPECT_EQ(call.Real(), -1) << l.builtin;
        EXPECT_EQ(ListTexts(list), l.names) << l.builtin;
    }

    const int32_t slots = DsList_Create();
    EXPECT_EQ(CallBuiltin("skeleton_slot_data", {hero, double(slots)}).Real(), 1);
    // The list holds one map for each slot, stored as a handle in the item's real value, in the
    // order of the slots in the text.
    const CDS_List* maps = DsList_Lookup(slots);
    ASSERT_EQ(maps->Size(), 2);
    const int32_t body = int32_t(maps->GetItem(0)->real), shadow = int32_t(maps->GetItem(1)->real);
    EXPECT_EQ(restest::MapText(body, "name"), "body");
    EXPECT_EQ(restest::MapText(body, "bone"), "root");
    EXPECT_EQ(restest::MapText(body, "attachment"), "body");
    // The shadow slot names no attachment in the text, and the map then holds "(none)" rather than
    // an empty string.
    EXPECT_EQ(restest::MapText(shadow, "attachment"), "(none)");

    // A bitmap sprite is refused before the list is looked at; a list that does not exist is refused.
    EXPECT_EQ(CallBuiltin("skeleton_animation_list", {Sprite(0), 999.0}).error,
              "skeleton_animation_list: Sprite is not a Skeleton");
    // The message begins with skeleton_slot_map, not with the name the built-in is called by. List
    // 999 does not exist either, so getting this error shows that the sprite is checked first.
    EXPECT_EQ(CallBuiltin("skeleton_slot_data", {Sprite(0), 999.0}).error, "skeleton_slot_map: Sprite is not a Skeleton");
    EXPECT_EQ(CallBuiltin("skeleton_bone_list", {hero, 999.0}).error, "Data structure with index does not exist.");
}

TEST_F(SpriteTableTest, ADeletedSpriteLeavesAnEmptySlotThatIsNeverReused) {
    const int32_t index = int32_t(Add("strip.png", 1).RefIndex());
    // Copied into a string, as the pointer may not outlive the sprite deleted next.
    const std::string name = Sprite_GetName(index);
    EXPECT_EQ(CallBuiltin("sprite_delete", {Sprite(index)}).Real(), 1);
    EXPECT_EQ(CallBuiltin("sprite_exists", {Sprite(index)}).Real(), 0);
    EXPECT_EQ(CallBuiltin("sprite_get_name", {Sprite(index)}).Text(), "<undefined>");
    EXPECT_EQ(Sprite_Find(name.c_str()), -1);
    // A second delete finds the slot empty: -1 and an error. The max in the text is the slot
    // count, index + 1, since the empty slot still counts.
    const restest::Call again = CallBuiltin("sprite_delete", {Sprite(index)});
    EXPECT_EQ(again.Real(), -1);
    EXPECT_EQ(again.error, "sprite_delete argument 1 invalid reference to (sprite) - requested " +
                               std::to_string(index) + " max is " + std::to_string(index + 1));
    EXPECT_EQ(Add("strip.png", 1).RefIndex(), index + 1);
    // Sprite_Assign takes the target first. An empty slot cannot be the source but can be the
    // target, which fills it again with the two frames of sprite 0.
    EXPECT_FALSE(Sprite_Assign(0, index)) << "from an empty slot";
    EXPECT_TRUE(Sprite_Assign(index, 0)) << "into an empty slot";
    EXPECT_EQ(Sprite_Get(index)->numFrames, 2);
    // sprite_exists is lenient: other references, undefined and missing indices give 0 silently.
    LocalValue undefined;
    undefined->kind = KIND_UNDEFINED;
    for (LocalValue v : {restest::Ref(0x1000000, 0), undefined, Sprite(-5), Sprite(9999)})
        EXPECT_EQ(CallBuiltin("sprite_exists", {v}).error, "");
}

TEST_F(SpriteTableTest, GettersOfMissingSpritesGiveMinusOneAndReportByTheirRules) {
    vhtest::ConsoleCapture console;
    // Three rules for the same missing index: sprite_get_number says nothing, sprite_get_height
    // raises an error with the slot count 2, and sprite_get_speed prints a console line. All three
    // return -1.
    const restest::Call number = CallBuiltin("sprite_get_number", {999.0});
    EXPECT_EQ(number.Real(), -1);
    EXPECT_EQ(number.error, "");
    const restest::Call height = CallBuiltin("sprite_get_height", {999.0});
    EXPECT_EQ(height.Real(), -1);
    EXPECT_EQ(height.error, "sprite_get_height argument 1 invalid reference to (sprite) - requested 999 max is 2");
    EXPECT_EQ(CallBuiltin("sprite_get_speed", {999.0}).Real(), -1);
    EXPECT_TRUE(console.Contains("Sprite id 999 not found\n"));
    EXPECT_EQ(CallBuiltin("sprite_get_number", {restest::Ref(0x1000000, 0)}).error,
              "sprite_get_number argument 1 incorrect type (object) expecting a sprite");
    // The game data's sprite, by number and by reference.
    EXPECT_EQ(CallBuiltin("sprite_get_xoffset", {0.0}).Real(), 2);
    EXPECT_EQ(CallBuiltin("sprite_get_number", {Sprite(0)}).Real(), 2);
    CallBuiltin("sprite_set_speed", {Sprite(0), 12.0, 1.0});
    EXPECT_EQ(CallBuiltin("sprite_get_speed", {Sprite(0)}).Real(), 12);
    EXPECT_EQ(CallBuiltin("sprite_get_speed_type", {Sprite(0)}).Real(), 1);
}

TEST_F(SpriteTableTest, BoxesMasksAndOriginsReachTheInstancesShowingTheSprite) {
    spritetest::WritePage(game / "tall.png", Strip(30, 30));
    const LocalValue s = Sprite(int32_t(Add("tall.png", 1).RefIndex()));
    // The corners go in as left 10, top 20, right 0, bottom 5. Each pair is put in order, 0 to 10
    // and 5 to 20, so the box reads back as 0, 5, 10, 20.
    CallBuiltin("sprite_collision_mask", {s, 0.0, 2.0, 10.0, 20.0, 0.0, 5.0, 1.0, 0.0});
    const char* edges[] = {"sprite_get_bbox_left", "sprite_get_bbox_top", "sprite_get_bbox_right",
                           "sprite_get_bbox_bottom"};
    const double swapped[] = {0, 5, 10, 20};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CallBuiltin(edges[i], {s}).Real(), swapped[i]) << edges[i];
    EXPECT_EQ(CallBuiltin("sprite_get_bbox_mode", {s}).Real(), 2);
    CallBuiltin("sprite_set_bbox_mode", {s, 3.0});
    EXPECT_EQ(CallBuiltin("sprite_get_bbox_mode", {s}).Real(), 2) << "mode 3 changes nothing";
    EXPECT_EQ(CallBuiltin("sprite_collision_mask", {s, 0.0, 2.0, 10.0, 20.0, 0.0, 5.0, 4.0, 0.0}).error,
              "sprite_collision_mask: kind cannot be bboxkind_spine for bitmap sprites");

    // The cast keeps the low 32 bits of the reference's 64-bit word, which hold the index.
    const int32_t index = int32_t(s.get()->i64);
    // Three cases: shown in the room, used as a mask by an instance showing another sprite, and
    // shown by a deactivated instance.
    CInstance showing(0, 0, 100001, 0, false), masked(0, 0, 100002, 0, false), asleep(0, 0, 100003, 0, false);
    showing.spriteIndex = asleep.spriteIndex = index;
    masked.spriteIndex = 0;
    masked.maskIndex = index;
    RoomInstances room;
    room.active = {&showing, &masked};
    room.deactivated = {&asleep};
    RoomInstances_SetCurrent(&room);
    const std::vector<std::vector<restest::Arg>> calls = {{s, 4.0, 5.0}, {s, 1.0, 2.0, 3.0, 4.0}};
    const char* names[] = {"sprite_set_offset", "sprite_set_bbox"};
    for (int i = 0; i < 2; ++i) {
        // The flags are cleared before each call, so a flag left by sprite_set_offset cannot pass
        // for one set by sprite_set_bbox.
        for (CInstance* inst : {&showing, &masked, &asleep}) inst->instanceFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
        EXPECT_EQ(CallBuiltin(names[i], calls[size_t(i)]).error, "");
        EXPECT_TRUE(showing.instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) << names[i];
        EXPECT_TRUE(asleep.instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) << names[i];
        EXPECT_FALSE(masked.instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) << names[i] << ": only its mask";
    }
    RoomInstances_SetCurrent(nullptr);
    EXPECT_EQ(CallBuiltin("sprite_get_xoffset", {s}).Real(), 4);
    EXPECT_EQ(CallBuiltin("sprite_get_bbox_right", {s}).Real(), 3);
}

TEST_F(SpriteTableTest, NineSlicesAreKeptUntilLetGo) {
    const LocalValue s = Sprite(0);
    const restest::Call first = CallBuiltin("sprite_get_nineslice", {s});
    ASSERT_EQ(RValue_Kind(first.value.get()), KIND_OBJECT);
    // A repeated get gives the same object. After -1 the sprite has none, and the next get makes
    // one rather than giving null.
    EXPECT_EQ(CallBuiltin("sprite_get_nineslice", {s}).value.get()->obj, first.value.get()->obj);
    CallBuiltin("sprite_set_nineslice", {s, -1.0});
    EXPECT_EQ(Sprite_Get(0)->nineSlice, nullptr);
    EXPECT_NE(CallBuiltin("sprite_get_nineslice", {s}).value.get()->obj, nullptr);
    vhtest::ConsoleCapture console;
    EXPECT_EQ(CallBuiltin("sprite_set_nineslice", {s, 5.0}).Real(), -1);
    EXPECT_TRUE(console.Contains(
        "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n"));
    const restest::Call made = CallBuiltin("sprite_nineslice_create", {});
    CallBuiltin("sprite_set_nineslice", {s, made.value});
    // The cast brings the nine-slice to the base type, so that both addresses are compared as
    // pointers to the same type. The sprite holds the object itself, not a copy.
    EXPECT_EQ(static_cast<QBObjectBase*>(Sprite_Get(0)->nineSlice), made.value.get()->obj);
    // The text "0" is not turned into a number: the call reports the argument and gives 0.
    const restest::Call tpe = CallBuiltin("sprite_get_tpe", {s, "0"});
    EXPECT_EQ(tpe.error, "sprite_get_tpe argument 1 should be a Real!");
    EXPECT_EQ(tpe.Real(), 0);
}

TEST_F(SpriteTableTest, SpritesFromSurfaceRegionsHoldTheRegionsPixels) {
    GR_D3D_BeginFrame();
    const int32_t surface = GR_Surface_Create(8, 8, -1, 6);
    ASSERT_GE(surface, 0);
    GR_Surface_SetTargetExt(0, surface, -1);
    GR_D3D_Clear(vhgfx::kRed, 1.0f, 0, 1);
    Core_State().draw.colour = vhgfx::kGreen;
    GR_Draw_Rectangle(4, 0, 8, 8, false);
    // The rectangle may still be batched; flushing sends it while the surface is the target. After
    // the reset it would be drawn elsewhere.
    VertexBuilder_Flush();
    GR_Surface_ResetTarget();

    const int32_t before = Sprite_Count();
    // The region is 0 wide and 10 high; the call gives index -1 and takes no slot.
    const restest::Call none = CallBuiltin("sprite_create_from_surface", {double(surface), 0.0, 0.0, 0.0, 10.0, 0.0,
                                                                          0.0, 0.0, 0.0});
    EXPECT_EQ(none.RefIndex(), -1);
    EXPECT_EQ(Sprite_Count(), before);

    // The region is 4 by 3 from (2, 1). The surface turns green at x 4, so the sprite's columns 0
    // and 1 are red and columns 2 and 3 green.
    const restest::Call made = CallBuiltin("sprite_create_from_surface", {double(surface), 2.0, 1.0, 4.0, 3.0, 0.0,
                                                                          0.0, 1.0, 2.0});
    ASSERT_EQ(made.RefIndex(), before);
    const CSprite* s = Sprite_Get(before);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->xOrigin, 1);
    ASSERT_EQ(s->numBitmaps, 1);
    const std::vector<uint32_t> px = Words(s->bitmaps[0]);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(px[size_t(y * 4 + x)], x < 2 ? vhgfx::kRed : vhgfx::kGreen) << x << "," << y;

    // Only sprites with frames in memory take another frame.
    EXPECT_EQ(CallBuiltin("sprite_add_from_surface", {Sprite(0), double(surface), 0.0, 0.0, 4.0, 4.0, 0.0, 0.0})
                  .error,
              "sprite_add_from_surface() requires the destination sprite to have been duplicated");
    EXPECT_EQ(Sprite_Get(0)->numFrames, 2);
    // A duplicate of the refused sprite has its frames in memory, so the call that failed on
    // sprite 0 works on the copy.
    const restest::Call copy = CallBuiltin("sprite_duplicate", {Sprite(0)});
    ASSERT_EQ(copy.RefIndex(), before + 1);
    EXPECT_EQ(Sprite_Get(before + 1)->numBitmaps, 2) << "the copy reads its frames back from the page";
    EXPECT_EQ(Words(Sprite_Get(before + 1)->bitmaps[1])[0], vhgfx::kGreen);
    EXPECT_EQ(CallBuiltin("sprite_add_from_surface", {Sprite(before + 1), double(surface), 4.0, 0.0, 4.0, 4.0, 0.0,
                                                      0.0})
                  .error,
              "");
    EXPECT_EQ(Sprite_Get(before + 1)->numFrames, 3);
    EXPECT_EQ(Words(Sprite_Get(before + 1)->bitmaps[2])[0], vhgfx::kGreen);
    GR_Surface_Free(surface, false);
    GR_D3D_EndFrame(false);
}

TEST_F(SpriteTableTest, TheDiscSpriteIsDrawnInTheDrawColour) {
    GR_D3D_BeginFrame();
    const int32_t index = Sprite_AddEmpty();
    Core_State().draw.colour = vhgfx::kGreen;
    ASSERT_EQ(Sprite_MakeCircle(index), index);
    const CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->width, 64);
    ASSERT_EQ(s->numBitmaps, 1);
    const std::vector<uint32_t> px = Words(s->bitmaps[0]);
    // Row 32, columns 32 and 2: the centre and a point near the left edge, so the disc must reach
    // almost the full width of 64. Pixel 0 is the corner, which has alpha 0.
    EXPECT_EQ(px[size_t(32 * 64 + 32)], vhgfx::kGreen);
    EXPECT_EQ(px[size_t(32 * 64 + 2)], vhgfx::kGreen);
    EXPECT_EQ(px[0] >> 24, 0u) << "outside the disc";
    EXPECT_EQ(GR_Surface_GetTarget(), -1) << "the target is put back";
    GR_D3D_EndFrame(false);
}

TEST_F(SpriteTableTest, ReplaceGivesItsSuccessAsTheIndex) {
    const LocalValue s = Sprite(int32_t(Add("strip.png", 3).RefIndex()));
    spritetest::WritePage(game / "small.png", Strip(6, 2));
    // The result looks like a sprite reference, but its index is a flag: 1 for success, 0 for a
    // file that is missing, and -1 when the sprite does not exist. The 6 columns cut into 2 frames
    // give the width 3.
    EXPECT_EQ(CallBuiltin("sprite_replace", {s, "small.png", 2.0, 0.0, 0.0, 0.0, 0.0}).RefIndex(), 1);
    EXPECT_EQ(CallBuiltin("sprite_get_width", {s}).Real(), 3);
    EXPECT_EQ(Sprite_Get(int32_t(s.get()->i64))->collisionKind, SPRITE_COLLISION_PRECISE);
    EXPECT_EQ(CallBuiltin("sprite_replace", {s, "missing.png", 2.0, 0.0, 0.0, 0.0, 0.0}).RefIndex(), 0);
    EXPECT_EQ(CallBuiltin("sprite_get_width", {s}).Real(), 3) << "a missing file changes nothing";
    const restest::Call missing = CallBuiltin("sprite_replace", {Sprite(999), "small.png", 2.0, 0.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(missing.RefIndex(), -1);
}

TEST_F(SpriteTableTest, FramesAreSavedAsPngOnlyFromMemory) {
    vhtest::ConsoleCapture console;
    // Sprite 0 comes from the game data and has its frames on a texture page, not in bitmaps, so
    // there is nothing to encode and no file is made.
    CallBuiltin("sprite_save_strip", {Sprite(0), "pair.png"});
    EXPECT_TRUE(console.Contains("sprite_save_strip() failed - Missing bitmap data\n"));
    EXPECT_FALSE(fs::exists(save / "pair.png"));

    const LocalValue s = Sprite(int32_t(Add("strip.png", 3).RefIndex()));
    CallBuiltin("sprite_save", {s, 1.0, "frame.png"});
    CallBuiltin("sprite_save_strip", {s, "strip_out.png"});
    const struct {
        const char* file;
        int width;
    } saved[] = {{"frame.png", 33}, {"strip_out.png", 99}};
    for (const auto& f : saved) {
        const std::vector<uint8_t> bytes = imagetest::ReadFile(save / f.file);
        ASSERT_FALSE(bytes.empty()) << f.file;
        int w = 0, h = 0;
        uint8_t* pixels = ReadPNG_Downscaled(bytes.data(), bytes.size(), &w, &h, false);
        ASSERT_NE(pixels, nullptr) << f.file;
        EXPECT_EQ(w, f.width);
        EXPECT_EQ(h, 20);
        const CSprite* sprite = Sprite_Get(int32_t(s.get()->i64));
        const std::vector<uint32_t> frame = Words(sprite->bitmaps[1]);
        // Row 0 and the transparent bottom row of frame 1 (strip columns 33..65).
        const int offset = f.width == 33 ? 0 : 33;
        // In the strip, frame 1 starts at column 33, behind the 33 columns of frame 0. Row 19 is
        // the transparent bottom row, so the check also shows that alpha comes through the file.
        for (int y : {0, 19})
            for (int x = 0; x < 33; ++x) {
                uint32_t word;
                std::memcpy(&word, pixels + (size_t(y) * size_t(w) + size_t(x + offset)) * 4, 4);
                ASSERT_EQ(word, frame[size_t(y * 33 + x)]) << f.file << " " << x << "," << y;
            }
        // pixels is not freed here but handed back through the reader's own release, after the
        // last comparison that reads it.
        ReadPNG_Release();
    }
}

// Merged with itself, a sprite gets its own frames appended, as they stood before the merge.
TEST_F(SpriteTableTest, ASpriteMergedWithItselfDoublesItsFrames) {
    const LocalValue a = Sprite(int32_t(Add("strip.png", 1).RefIndex()));
    EXPECT_EQ(CallBuiltin("sprite_merge", {a, a}).error, "");
    // Frame counts go 1, 2, 4: the second merge appends both frames the first one left.
    EXPECT_EQ(CallBuiltin("sprite_get_number", {a}).Real(), 2);
    CallBuiltin("sprite_merge", {a, a});
    EXPECT_EQ(CallBuiltin("sprite_get_number", {a}).Real(), 4);
    const CSprite* s = Sprite_Get(int32_t(a.get()->i64));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->numTPEs, 4);
    for (int i = 0; i < 4; ++i) EXPECT_NE(s->tpes[i], nullptr) << i;
}

TEST_F(SpriteTableTest, CopiesAndMergesRefuseSkeletonSprites) {
    const LocalValue a = Sprite(int32_t(Add("strip.png", 1).RefIndex()));
    const LocalValue b = Sprite(int32_t(Add("strip.png", 1).RefIndex()));
    // The sprite is an ordinary bitmap one with its type changed, so the refusals rest on
    // spriteType alone. The type is put back before the merge that reads its frames, and before
    // the delete.
    Sprite_Get(int32_t(b.get()->i64))->spriteType = SPRITE_TYPE_SKELETON;
    EXPECT_EQ(CallBuiltin("sprite_assign", {a, b}).error,
              "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite");
    EXPECT_EQ(CallBuiltin("sprite_merge", {b, a}).error,
              "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite");
    EXPECT_EQ(CallBuiltin("sprite_duplicate", {b}).error, "sprite_duplicate: not supported for skeleton based sprites");
    Sprite_Get(int32_t(b.get()->i64))->spriteType = SPRITE_TYPE_BITMAP;
    CallBuiltin("sprite_merge", {a, b});
    EXPECT_EQ(CallBuiltin("sprite_get_number", {a}).Real(), 2);
    CallBuiltin("sprite_delete", {b});
    EXPECT_EQ(CallBuiltin("sprite_assign", {a, 1.0}).error, "");
    // Sprite 1 has one frame, so assigning it replaces the two merged frames rather than adding to
    // them. It is given as a plain number, which works as well as a reference.
    EXPECT_EQ(CallBuiltin("sprite_get_number", {a}).Real(), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
