// Pictures of the language room and the main menu for a person to look at, written into the build's
// kitchen-shots folder at two window sizes; each is read back: the window's size, and the flag (or
// the menu's art) drawn where the layout puts it, not the room's plain colour; the continue arrow
// whole inside the window; on the menu, the cook's head shows in front of the stall (the counter,
// drawn over it, does not hide it).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class menu_pictures : public KitchenTest {
protected:
    void Open(int width, int height) {
        m_width = width, m_height = height;
        K().Window(width, height);
        K().NullDevice(false);  // these check pixels
        K().DrawFrames(false);  // of the pictured frames alone
        K().ShotFolder(VH_KITCHEN_SHOTS);
        K().Boot();
        for (int n = 0; n < 300 && K().Room() != asset::room_flags; ++n) K().Step();
        ASSERT_EQ(K().Room(), asset::room_flags);
        K().Step(12);  // the opening fade cleared
    }
    // The picture, read back; the colour of the window pixel at room point (x, y) differs from the
    // top-left corner's (the room's plain colour).
    ShotFile Shot(const std::string& name, double x, double y) {
        const std::filesystem::path file = K().Shot(name);
        ShotFile png;
        if (!png.Read(file)) {
            ADD_FAILURE() << file;
            return png;
        }
        EXPECT_EQ(png.width, m_width) << file;
        EXPECT_EQ(png.height, m_height) << file;
        int wx, wy;
        K().RoomToWindow(x, y, &wx, &wy);
        if (!(wx >= 0 && wy >= 0 && wx < png.width && wy < png.height)) {
            ADD_FAILURE() << file << ": " << x << ", " << y << " outside the window";
            return png;
        }
        const uint8_t* at = png.rgba.data() + (size_t(wy) * size_t(png.width) + size_t(wx)) * 4;
        EXPECT_NE(std::memcmp(png.rgba.data(), at, 3), 0) << file << ": nothing drawn at " << x << ", " << y;
        return png;
    }
    int m_width = 0, m_height = 0;
};

TEST_F(menu_pictures, TheFlagsAtTwoWindowSizes) {
    for (const auto& [w, h] : {std::pair{1600, 780}, std::pair{1920, 1080}}) {
        Open(w, h);
        CInstance* english = nullptr;
        for (CInstance* f : K().Instances(asset::obj_flag))
            if (K().Var(f, "flag") == 1) english = f;
        ASSERT_NE(english, nullptr);
        const double x = K().Var(english, "x"), y = K().Var(english, "y");
        K().Press(0, x, y);
        K().Step();
        K().Release(0);
        for (int n = 0; n < 200 && !(K().Instances(asset::obj_flag_next).size() == 1 &&
                                     K().Var(K().Instances(asset::obj_flag_next)[0], "clickable") == 1);
             ++n)
            K().Step();
        K().StepToPicture(2);
        const ShotFile png = Shot("flags_" + std::to_string(w) + "x" + std::to_string(h), x, y);
        // The continue arrow at rest stands whole inside the window: the bottom row under it is the
        // room's plain colour (on the layout's own shape its foot once ran past the window's edge).
        CInstance* next = K().Instances(asset::obj_flag_next).at(0);
        int left = 0, right = 0, unused = 0;
        K().RoomToWindow(K().Var(next, "bbox_left"), 0, &left, &unused);
        K().RoomToWindow(K().Var(next, "bbox_right"), 0, &right, &unused);
        int cut = 0;
        for (int px = std::max(left, 0); px <= std::min(right, png.width - 1) && !png.rgba.empty(); ++px)
            cut += std::memcmp(png.rgba.data(), &png.rgba[(size_t(png.height - 1) * size_t(png.width) + size_t(px)) * 4], 3) != 0;
        EXPECT_EQ(cut, 0) << w << " x " << h << ": the arrow reaches the window's bottom edge";
        Restart();
    }
}

TEST_F(menu_pictures, TheMenuAtTwoWindowSizes) {
    for (const auto& [w, h] : {std::pair{1600, 780}, std::pair{1920, 1080}}) {
        Open(w, h);
        K().SetGlobal("lang", 1);
        K().Call("script_execute", {K().CallReal("asset_get_index", {"scr_fade_in"}), 2});
        for (int n = 0; n < 200 && K().Room() != asset::room_mm; ++n) K().Step();
        ASSERT_EQ(K().Room(), asset::room_mm);
        K().StepToPicture(30);
        CInstance* mm = K().Instances(asset::obj_mm).at(0);
        const ShotFile png =
            Shot("menu_" + std::to_string(w) + "x" + std::to_string(h), K().Var(mm, "x"), K().Var(mm, "y") - 200);
        // The head's face is drawn white and tinted to skin (255, 195, 145); nothing else on the menu
        // has that colour. Its face covers some 9000 pixels of the window at these sizes.
        int skin = 0;
        for (size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
            const uint8_t* p = &png.rgba[i];
            skin += p[0] >= 250 && std::abs(p[1] - 195) <= 6 && std::abs(p[2] - 145) <= 6 ? 1 : 0;
        }
        EXPECT_GT(skin, 3000) << w << " x " << h << ": the cook's head is hidden";
        Restart();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
