// The days-left labels of the shop's two time-locked items, built by their scripts on the shop's
// controller: the count's wording and plural form in each language, the anchor and the width.
#include <string>

#include "content/asset_indices.h"
#include "content/texts.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/variable_names.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_string.h"
#include "tests/game/kitchen_fixture.h"

GAME_SCRIPT(vhl_Script_scr_head1_text);
GAME_SCRIPT(vhl_Script_scr_head2_text);

namespace VH_UNITY_ID {

namespace {

class ShopDaysLeft : public KitchenTest {
protected:
    CInstance* shop = nullptr;
    void SetUp() override {
        K().NullDevice(true);
        K().Boot();
        K().Start();
        K().SetGlobal("lang", 1);
        K().Call("room_goto", {asset::room_shop});
        K().Step();
        ASSERT_EQ(K().Room(), asset::room_shop);
        ASSERT_EQ(K().Instances(asset::obj_shop).size(), 1u);
        shop = K().Instances(asset::obj_shop)[0];
    }
    std::string Text(int label) {
        LocalValue v = vhl::Read(shop, VarId(label == 1 ? "head1_text" : "head2_text"));
        return RValue_Kind(v.get()) == KIND_STRING ? RValueString_Text(v->str) : "(not a text)";
    }
    int32_t VarId(const char* name) { return Variable_ResolveName(name); }
    // The label's script for `lang` on `day` (the thief unlocks on day 21, the beggar on day 11).
    void Label(int label, double lang, double day) {
        K().SetGlobal("lang", lang);
        K().SetGlobal("day", day);
        K().SetGlobal("thief_day", 21);
        K().SetGlobal("sh7ad_day", 11);
        game::Run(label == 1 ? vhl_Script_scr_head1_text : vhl_Script_scr_head2_text, shop, shop);
    }
};

std::string With(std::string_view wording, const std::string& n) {
    std::string line(wording);
    line.replace(line.find("{n}"), 3, n);
    return line;
}

TEST_F(ShopDaysLeft, EachLanguagePicksItsFormByTheCount) {
    struct Case {
        int label, lang;
        double day;
        std::string text;
    };
    const Case cases[] = {
        {1, 1, 20, "One day left"},
        {1, 1, 19, "2 Days left"},
        {1, 1, 1, "20 Days left"},
        {1, 9, 1, With(text::days_left_many[9], "20")},   // 20: " дней"
        {1, 9, 0, With(text::days_left_many[9], "21")},   // 21 too
        {1, 9, -1, With(text::days_left_few[9], "22")},   // 22: " дня"
        {2, 9, 9, With(text::days_left_few[9], "2")},
        {2, 9, 10, std::string(text::days_left_one[9])},
        {2, 0, 9, std::string(text::days_left_two[0])},   // n 2: the fixed text
        {1, 0, 15, With(text::days_left_few[0], "6")},
        {1, 0, 1, With(text::days_left_many[0], "20")},
        {2, 0, 10, std::string(text::days_left_one[0])},
        {1, 10, 21, With(text::days_left_many[10], "0")},   // Chinese builds it for any count
        {1, 10, 22, With(text::days_left_many[10], "-1")},
        {1, 12, 25, With(text::days_left_many[12], "-4")},
        {1, 3, 20, "Il reste un jour"},
    };
    for (const Case& c : cases) {
        Label(c.label, c.lang, c.day);
        EXPECT_EQ(Text(c.label), c.text) << "label " << c.label << ", language " << c.lang << ", day " << c.day;
    }
}

TEST_F(ShopDaysLeft, ACountWithoutAFormKeepsTheText) {
    // Entered past both unlock days with both items still locked (an edited save), English has no
    // wording for the count: the labels stay the empty texts the controller starts with.
    K().SetGlobal("day", 30);
    K().Call("room_goto", {asset::room_game});
    K().Step(2);
    K().Call("room_goto", {asset::room_shop});
    K().Step();
    ASSERT_EQ(K().Instances(asset::obj_shop).size(), 1u);
    shop = K().Instances(asset::obj_shop)[0];
    EXPECT_EQ(Text(1), "");
    EXPECT_EQ(Text(2), "");
    K().Step(6);  // drawn while locked, without an error
    Label(1, 1, 19);
    for (double lang : {0, 1, 3, 8, 13}) {
        Label(1, lang, 21);
        EXPECT_EQ(Text(1), "2 Days left") << lang;
    }
    Label(1, 20, 5);  // no such language
    EXPECT_EQ(Text(1), "2 Days left");
}

TEST_F(ShopDaysLeft, TheAnchorFollowsTheKnifeLayoutAndTheLanguage) {
    struct Case {
        int label, lang;
        double xKnife, x, y, scale;
    };
    const Case cases[] = {
        {1, 1, 0, 386, 180, 0.8},  {2, 1, 0, 424, 300, 0.8},  {1, 1, 40, 406, 180, 0.8}, {2, 1, 40, 464, 300, 0.8},
        {1, 3, 0, 386, 180, 0.7},  {2, 3, 0, 424, 300, 0.8},  {1, 5, 0, 386, 180, 0.8},  {1, 0, 0, 382, 180, 0.8},
        {2, 0, 0, 416, 290, 0.8},  {1, 8, 0, 381, 185, 0.9},  {2, 8, 0, 416, 300, 0.9},  {1, 9, 0, 397, 188, 0.7},
        {1, 2, 0, 386, 180, 0.68}, {1, 4, 0, 386, 180, 0.66}, {2, 11, 0, 424, 300, 0.9}, {1, 20, 0, 386, 180, 0.8},
    };
    for (const Case& c : cases) {
        K().SetVar(shop, "x_knife", c.xKnife);
        Label(c.label, c.lang, 5);
        const std::string p = c.label == 1 ? "head1_text" : "head2_text";
        EXPECT_EQ(K().Var(shop, (p + "_x").c_str()), c.x) << "label " << c.label << ", language " << c.lang;
        EXPECT_EQ(K().Var(shop, (p + "_y").c_str()), c.y) << "label " << c.label << ", language " << c.lang;
        EXPECT_DOUBLE_EQ(K().Var(shop, (p + "_scale").c_str()), c.scale) << "label " << c.label << ", language " << c.lang;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
