// The end of the day's numbers on their plates, measured from the running game at windows from 4:3
// to 21:9: each number (the balance, the day's takings, the day's customers) stands in the middle of
// its plate's height and within the plate, and no icon of the rows (the coins, the customer card)
// covers a digit. The pictures go to the build's text-fit-shots/end_of_day/.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/harness/sprite_boxes.h"
#include "tests/game/harness/text_boxes.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

struct Size {
    int width, height;
};

using kitchen::DrawnSprite;
using kitchen::TextBox;

class EndOfDayNumbers : public KitchenTest, public ::testing::WithParamInterface<Size> {};

TEST_P(EndOfDayNumbers, EachNumberInTheMiddleOfItsPlateClearOfTheIcons) {
    const Size size = GetParam();
    K().Window(size.width, size.height);
    K().NullDevice(false);
    K().ShotFolder(std::filesystem::path(VH_KITCHEN_SHOTS) / ".." / "text-fit-shots" / "end_of_day");
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("time", 3);
    K().SetGlobal("coins", 100);
    K().SetGlobal("lang", 1);
    K().Start();
    K().SetGlobal("coins_today", 4);
    // The freeze reads the last frame back: every frame is drawn until the rows are in.
    ASSERT_TRUE(K().Until("create obj_timeout ", 600)) << "the day did not end";
    ASSERT_TRUE(K().Until("create obj_timeout_txts ", 1500)) << "the rows did not land";
    K().Step(60);

    const size_t from = K().Record().size();
    kitchen::TextBox_Record(true);
    K().StepToPicture(1);
    kitchen::TextBox_Record(false);
    K().Shot(std::to_string(size.width) + "x" + std::to_string(size.height));

    std::vector<std::pair<TextBox, DrawnSprite>> numbers;
    std::vector<DrawnSprite> icons;
    DrawnSprite last;
    const int rows[] = {asset::obj_coin_icon, asset::obj_timeout_coin, asset::obj_timeout_paper};
    auto row = [&](int object) { return std::find(std::begin(rows), std::end(rows), object) != std::end(rows); };
    for (size_t i = from; i < K().Record().size(); ++i) {
        TextBox text;
        DrawnSprite drawn;
        if (kitchen::DrawnSprite_Parse(K().Record()[i], &drawn)) {
            if (row(drawn.object) && drawn.partWidth == 0) icons.push_back(drawn);
            last = drawn;
        } else if (kitchen::TextBox_Parse(K().Record()[i], &text) && row(last.object)) {
            // The row's plate is the part drawn before its icon.
            for (size_t j = i; j-- > from;) {
                DrawnSprite plate;
                if (kitchen::DrawnSprite_Parse(K().Record()[j], &plate) && plate.partWidth > 0 &&
                    plate.object == last.object) {
                    numbers.emplace_back(text, plate);
                    break;
                }
            }
        }
    }
    ASSERT_EQ(numbers.size(), 3u) << "the three rows' numbers";
    for (const auto& [number, plate] : numbers) {
        const double middle = (plate.top + plate.bottom) / 2;
        EXPECT_NEAR((number.top + number.bottom) / 2, middle, 3)
            << "\"" << number.text << "\" [" << number.top << ", " << number.bottom << "] on the plate [" << plate.top
            << ", " << plate.bottom << "]";
        EXPECT_TRUE(number.left >= plate.left + 4 && number.right <= plate.right)
            << "\"" << number.text << "\" [" << number.left << ", " << number.right << "] on the plate ["
            << plate.left << ", " << plate.right << "]";
        for (const DrawnSprite& icon : icons)
            EXPECT_FALSE(kitchen::DrawnSprite_Crosses(icon, number))
                << "\"" << number.text << "\" at (" << number.x << ", " << number.y << ") lies under sprite "
                << icon.sprite << " of object " << icon.object << " at (" << icon.x << ", " << icon.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EndOfDayNumbers,
                         ::testing::Values(Size{1024, 768}, Size{1600, 900}, Size{2560, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace VH_UNITY_ID
