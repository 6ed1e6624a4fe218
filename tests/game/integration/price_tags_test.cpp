// Every price in the shop readable, measured from the running game: in each layout the shop takes (a
// first visit; the knife's layout with the kibbeh moved and the tags at their mid prices; the wide
// tags of four-digit prices) at windows from 4:3 to 21:9, no letter of a price lies under another
// item's tag, any arrow or another item's picture (the sprites' own masks, as the frame draws them),
// and each price lies inside the view; no tag meets another tag or an arrow. The pictures go to the build's text-fit-shots/prices/.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/game/harness/sprite_boxes.h"
#include "tests/game/harness/text_boxes.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using kitchen::DrawnSprite;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1024, 768}, {1600, 780}, {1600, 900}, {2560, 1080}};

struct Layout {
    const char* name;
    double day;
    std::vector<std::pair<const char*, double>> levels;
};
const Layout kLayouts[] = {
    {"FirstVisit", 2, {}},
    {"KnifeAndMidPrices", 6,
     {{"up_cola", 0}, {"up_kibbeh", -1}, {"up_fryer", 0}, {"up_patata", 0}, {"up_heater", 0}, {"up_fries", 0},
      {"up_debs", 0}, {"up_juice", -1}, {"up_basbousa", -1}, {"up_thief", 0}, {"up_sh7ad", 0}, {"up_knife", 1}}},
    {"WidePrices", 6,
     {{"up_cola", 1}, {"up_fryer", 1}, {"up_patata", 1}, {"up_heater", 1}, {"up_fries", 1}, {"up_debs", 0},
      {"up_paket", 1}, {"up_fill", 1}, {"up_cup", 1}, {"up_dont", 1}, {"up_wasa3", 1}, {"up_bg", 1}, {"up_thief", 1},
      {"up_sh7ad", 0}, {"up_knife", 1}}},
};

// Each tagged item's pictures, by the tag's item number.
const std::vector<std::pair<int, std::vector<int>>> kPictures = {
    {0, {asset::spr_shop_cola}},
    {1, {asset::spr_shop_kibbeh}},
    {2, {asset::spr_shop_fryer}},
    {3, {asset::spr_shop_patata_1, asset::spr_shop_patata_2, asset::spr_shop_patata_3}},
    {4, {asset::spr_shop_heater_1, asset::spr_shop_heater_2, asset::spr_shop_heater_3, asset::spr_shop_heater_4}},
    {5, {asset::spr_shop_fries}},
    {6, {asset::spr_shop_debs}},
    {7, {asset::spr_shop_bread_1, asset::spr_shop_bread_2, asset::spr_shop_bread_3}},
    {8, {asset::spr_shop_juice}},
    {9, {asset::spr_shop_paket}},
    {10, {asset::spr_shop_fill_1, asset::spr_shop_fill_2, asset::spr_shop_fill_3, asset::spr_shop_fill_4,
          asset::spr_shop_fill_5}},
    {11, {asset::spr_shop_cup}},
    {12, {asset::spr_shop_dont_1, asset::spr_shop_dont_2}},
    {13, {asset::spr_shop_man_1, asset::spr_shop_man_2, asset::spr_shop_man_3, asset::spr_shop_man_4}},
    {14, {asset::spr_shop_wasa3}},
    {15, {asset::spr_shop_bg}},
    {16, {asset::spr_shop_basbousa}},
    {17, {asset::spr_shop_thief_1, asset::spr_shop_thief_2, asset::spr_shop_thief_3}},
    {20, {asset::spr_shop_knife_1, asset::spr_shop_knife_2, asset::spr_shop_knife_3}},
};
bool OwnPicture(int item, const DrawnSprite& d) {
    if (d.object != asset::obj_shop) return false;
    for (const auto& [i, sprites] : kPictures)
        if (i == item) return std::find(sprites.begin(), sprites.end(), d.sprite) != sprites.end();
    return false;
}

constexpr int kUnseen[] = {asset::obj_shop_bg, asset::obj_shop_rightwall, asset::obj_shop_click,
                           asset::obj_shop_click_knife};

using kitchen::TextBox;

class PriceTags : public KitchenTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(PriceTags, EveryPriceClearOfOtherTagsArrowsAndPictures) {
    const Layout& layout = kLayouts[std::get<0>(GetParam())];
    const Size size = kSizes[std::get<1>(GetParam())];
    K().Window(size.width, size.height);
    K().NullDevice(false);
    K().DrawFrames(false);
    K().ShotFolder(std::filesystem::path(VH_KITCHEN_SHOTS) / ".." / "text-fit-shots" / "prices");
    K().Boot();
    K().Step(30);
    K().SetGlobal("lang", 1);
    K().SetGlobal("day", layout.day);
    for (const auto& [name, level] : layout.levels) K().SetGlobal(name, level);
    ASSERT_TRUE(K().Goto(5));
    Until([&] { return !K().Instances(asset::obj_shop_back).empty() && K().Instances(asset::obj_fade_out).empty(); },
          600);
    K().Step(30);

    const size_t from = K().Record().size();
    kitchen::TextBox_Record(true);
    K().StepToPicture(1);
    kitchen::TextBox_Record(false);
    K().Shot(std::string(layout.name) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height));

    // Each price with the tag drawn just before it; every other sprite of the frame but the walls and
    // the items' hit areas, which are never seen.
    std::vector<std::pair<TextBox, DrawnSprite>> prices;
    std::vector<DrawnSprite> sprites;
    DrawnSprite last;
    for (size_t i = from; i < K().Record().size(); ++i) {
        const std::string& line = K().Record()[i];
        TextBox text;
        DrawnSprite drawn;
        if (kitchen::DrawnSprite_Parse(line, &drawn)) {
            last = drawn;
            if (std::find(std::begin(kUnseen), std::end(kUnseen), drawn.object) == std::end(kUnseen))
                sprites.push_back(drawn);
        } else if (kitchen::TextBox_Parse(line, &text) && last.object == asset::obj_shop_tag) {
            prices.emplace_back(text, last);
        }
    }
    EXPECT_GE(prices.size(), 10u) << "prices drawn";
    const double x1 = K().Global("x1"), y1 = K().Global("y1"), x2 = K().Global("x2"), y2 = K().Global("y2");
    for (const auto& [price, tag] : prices) {
        EXPECT_TRUE(price.left >= x1 && price.right <= x2 && price.top >= y1 && price.bottom <= y2)
            << "\"" << price.text << "\" [" << price.left << ", " << price.top << ", " << price.right << ", "
            << price.bottom << "] leaves the view [" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << "]";
        // The tag hangs on its own item where nothing else leaves it room: only its own pictures may
        // lie under its price.
        int item = -1;
        for (CInstance* t : K().Instances(asset::obj_shop_tag))
            if (std::abs(K().Var(t, "x") - tag.x) < 0.01 && std::abs(K().Var(t, "y") - tag.y) < 0.01) item = int(K().Var(t, "is"));
        EXPECT_GE(item, 0) << "the tag of \"" << price.text << "\"";
        for (const DrawnSprite& s : sprites) {
            if (s.object == tag.object && s.sprite == tag.sprite && s.x == tag.x && s.y == tag.y) continue;
            if (OwnPicture(item, s)) continue;
            EXPECT_FALSE(kitchen::DrawnSprite_Crosses(s, price))
                << "\"" << price.text << "\" at (" << price.x << ", " << price.y << ") lies under sprite " << s.sprite
                << " of object " << s.object << " at (" << s.x << ", " << s.y << ") [" << s.left << ", " << s.top
                << ", " << s.right << ", " << s.bottom << "]";
        }
    }
    // No tag lies on another, and no arrow on a tag.
    for (size_t i = 0; i < prices.size(); ++i)
        for (const DrawnSprite& s : sprites) {
            const DrawnSprite& tag = prices[i].second;
            const bool self = s.object == tag.object && s.sprite == tag.sprite && s.x == tag.x && s.y == tag.y;
            if (self || (s.object != asset::obj_shop_tag && s.object != asset::obj_shop_arrow)) continue;
            if (s.object == asset::obj_shop_tag && (s.x < tag.x || (s.x == tag.x && s.y < tag.y))) continue;  // each pair once
            EXPECT_FALSE(kitchen::DrawnSprite_Meets(s, tag))
                << "the tag of \"" << prices[i].first.text << "\" at (" << tag.x << ", " << tag.y << ") meets sprite "
                << s.sprite << " of object " << s.object << " at (" << s.x << ", " << s.y << ")";
        }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    const Size s = kSizes[std::get<1>(info.param)];
    return std::string(kLayouts[std::get<0>(info.param)].name) + "_" + std::to_string(s.width) + "x" +
           std::to_string(s.height);
}

INSTANTIATE_TEST_SUITE_P(Shop, PriceTags, ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 4)), Name);

}  // namespace
}  // namespace VH_UNITY_ID
