// The settings panel opened at the board by its gear, measured from the running game at windows from
// 4:3 to 21:9: no control of the panel (its sliders, their icons and the buttons below) lies on the
// board's round Play and Shop buttons, by the sprites' own masks as the frame draws them. The pictures go to the build's text-fit-shots/settings/.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/harness/sprite_boxes.h"
#include "tests/game/harness/text_boxes.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

// Boots the game at one window size, goes to the board, opens the settings and has one frame drawn
// and recorded. The record lines of that frame are sorted by object into the panel's sprites and
// the board's, and each sprite of one list is tested against each of the other. The window and
// device are set before the boot, and the record's length is taken before the frame is drawn.
struct Size {
    int width, height;
};

using kitchen::DrawnSprite;

constexpr int kControls[] = {asset::obj_settings_sound, asset::obj_settings_piano, asset::obj_settings_mic,
                             asset::obj_settings_lang,  asset::obj_settings_rjaj,  asset::obj_settings_full,
                             asset::obj_settings_exit};
constexpr int kBoard[] = {asset::obj_board_play, asset::obj_board_shop};

class SettingsPanelFit : public KitchenTest, public ::testing::WithParamInterface<Size> {};

TEST_P(SettingsPanelFit, ControlsClearOfTheBoardsRoundButtons) {
    const Size size = GetParam();
    K().Window(size.width, size.height);
    K().NullDevice(false);
    K().DrawFrames(false);
    K().ShotFolder(std::filesystem::path(VH_KITCHEN_SHOTS) / ".." / "text-fit-shots" / "settings");
    K().Boot();
    K().Step(30);
    // Language 1 is English, so each size is measured with the same words.
    K().SetGlobal("lang", 1);
    ASSERT_TRUE(K().Goto(3));
    // The gear must exist and both fades be gone before the settings are opened.
    Until([&] {
        return K().Room() == asset::room_board && !K().Instances(asset::obj_settings_gear).empty() &&
               K().Instances(asset::obj_fade_in).empty() && K().Instances(asset::obj_fade_out).empty();
    }, 900);
    K().Step(60);
    replay::SettingsOpen(K());
    K().Step(20);

    // The record already holds the lines of the steps so far; reading from here on keeps them out
    // of the lists.
    const size_t from = K().Record().size();
    kitchen::TextBox_Record(true);
    K().StepToPicture(1);
    kitchen::TextBox_Record(false);
    K().Shot(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::vector<DrawnSprite> controls, board;
    for (size_t i = from; i < K().Record().size(); ++i) {
        DrawnSprite d;
        if (!kitchen::DrawnSprite_Parse(K().Record()[i], &d)) continue;
        if (std::find(std::begin(kControls), std::end(kControls), d.object) != std::end(kControls)) controls.push_back(d);
        if (std::find(std::begin(kBoard), std::end(kBoard), d.object) != std::end(kBoard)) board.push_back(d);
    }
    // Seven control objects are listed but nine sprites asked for, since an object may draw
    // several. Without these minimums an empty list would let the pair loop pass with nothing
    // compared.
    EXPECT_GE(controls.size(), 9u) << "the panel's sprites";
    EXPECT_GE(board.size(), 2u) << "the buttons' sprites";
    for (const DrawnSprite& c : controls)
        for (const DrawnSprite& b : board)
            EXPECT_FALSE(kitchen::DrawnSprite_Meets(c, b))
                << "sprite " << c.sprite << " of control " << c.object << " [" << c.left << ", " << c.top << ", "
                << c.right << ", " << c.bottom << "] meets sprite " << b.sprite << " of object " << b.object << " ["
                << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "]";
}

// Width over height runs from 1.33 (1024 x 768) through 1.78 and 2.05 (1600 x 780) to 2.37 (2560 x
// 1080).
INSTANTIATE_TEST_SUITE_P(Windows, SettingsPanelFit,
                         ::testing::Values(Size{1024, 768}, Size{1366, 768}, Size{1600, 780}, Size{1600, 900},
                                           Size{2560, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Test names must be unique: two sizes are 1600 wide, so the height
                             // is needed too.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace VH_UNITY_ID
