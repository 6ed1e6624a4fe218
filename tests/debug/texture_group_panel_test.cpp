// The texture-group panel: its layout, and its drawing at the end of each frame while
// texturegroup_set_mode has switched the debug panel on.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/assets/resource_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/debug/overlay/debug_text.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_group_info.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/sys/system_functions.h"
#include "tests/debug/overlay_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using overlaytest::OverlayLoop;

struct Placed {
    float x, y;
    std::string text;
};

// Groups as the game data would give them: a Default group (resident), the runner's internal one, a
// Dynamic one not loaded and a Dynamic one uploaded.
void MakeGroups(const char* dynamicName) {
    TextureGroup_Reset();
    std::vector<TextureGroup>& all = TextureGroup_All();
    all.resize(4);
    all[0].name = "Main", all[0].status[0] = 1;
    all[1].name = "__QB__internal_groups_are_not_listed_at_all", all[1].status[0] = 1;
    all[2].name = dynamicName, all[2].type = 1;
    all[3].name = "Ready", all[3].type = 1, all[3].status[0] = all[3].status[1] = 1;
}

std::vector<Placed> Panel() {
    std::vector<Placed> placed;
    TextureGroupInfoCanvas c{15, [](void* u, float x, float y, const char* t) {
                                 static_cast<std::vector<Placed>*>(u)->push_back({x, y, t});
                             },
                             [](void*, const char* t) { return 10.0f * float(std::strlen(t)); }, &placed};
    TextureGroup_DrawInfo(c);
    return placed;
}

class TextureGroupPanel : public OverlayLoop {
protected:
    void TearDown() override {
        TextureGroup_Reset();
        TextureLoadManager_Get().debug = false;
        OverlayLoop::TearDown();
    }
};

TEST_F(TextureGroupPanel, ListsTheGamesGroupsWithTheStatusColumnPastTheWidestName) {
    // The status column is 200 pixels in unless a name is wider than 180 (the internal group's name
    // counts too).
    struct Case {
        const char* dynamicName;
        const char* internalName;
        float statusX;
    } const cases[] = {
        {"Level", "__QB__", 210},
        {"A_Very_Long_Group_Name_Here", "__QB__", 10 + 270 + 20},
        {"Level", "__QB__internal_groups_are_not_listed", 10 + 360 + 20},
    };
    for (const Case& k : cases) {
        MakeGroups(k.dynamicName);
        TextureGroup_All()[1].name = k.internalName;
        const std::vector<Placed> p = Panel();
        ASSERT_EQ(p.size(), 9u) << k.dynamicName;
        const Placed expected[] = {
            {10, 100, "Texture Group Info"}, {10, 130, "Name:"}, {k.statusX, 130, "Status:"},
            {10, 145, "Main"}, {k.statusX, 145, "Loaded"},
            {10, 160, k.dynamicName}, {k.statusX, 160, "Unloaded"},
            {10, 175, "Ready"}, {k.statusX, 175, "Fetched"},
        };
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].text, expected[i].text) << i;
            EXPECT_FLOAT_EQ(p[i].x, expected[i].x) << p[i].text;
            EXPECT_FLOAT_EQ(p[i].y, expected[i].y) << p[i].text;
        }
    }
}

// Each text is outlined: drawn five times, six vertices a glyph; blanks draw nothing.
int OutlinedVertices(const std::vector<std::string>& texts) {
    int n = 0;
    for (const std::string& t : texts)
        for (char c : t) n += c != ' ' ? 5 * 6 : 0;
    return n;
}

TEST_F(TextureGroupPanel, TheSetModeBuiltInSwitchesItsDrawingAtTheFramesEnd) {
    MakeGroups("Level");
    Builtin_FreeTable();
    SystemFunctions_RegisterMisc();
    ResourceFunctions_Init();
    size_t atEnd = 0;
    BeforeFrameEnd() = [&] { atEnd = Null()->calls.size(); };
    // The vertices drawn once the game's drawing is done.
    const auto drawnAtTheEnd = [&] {
        Tick();
        int vertices = 0;
        for (size_t i = atEnd; i < Null()->calls.size(); ++i)
            if (Null()->calls[i].rfind("Draw ", 0) == 0) vertices += std::atoi(Null()->calls[i].c_str() + 5);
        return vertices;
    };

    // Games pass true and false as 1 and 0.
    const auto flag = [](bool on) {
        RValue v{};
        RValue_AssignReal(&v, on ? 1 : 0);
        return v;
    };
    const int without = drawnAtTheEnd();  // the frame's own presentation
    Call("texturegroup_set_mode", {flag(false), flag(true)});
    EXPECT_EQ(Core_State().options.debugFlags, kDebugOverlayShown | kDebugTextureGroupDrawing);
    Call("show_debug_overlay", {flag(false)});  // the panel without the UI
    EXPECT_EQ(Core_State().options.debugFlags, kDebugTextureGroupDrawing);
    EXPECT_EQ(drawnAtTheEnd() - without, OutlinedVertices({"Texture Group Info", "Name:", "Status:", "Main", "Loaded", "Level",
                                                 "Unloaded", "Ready", "Fetched"}));
    Call("texturegroup_set_mode", {flag(false), flag(false)});
    EXPECT_EQ(Core_State().options.debugFlags, 0u);
    EXPECT_EQ(drawnAtTheEnd(), without);
}

}  // namespace
}  // namespace VH_UNITY_ID
