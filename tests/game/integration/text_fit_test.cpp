// Text that fits its place, measured from the running game: each room between days is shown through
// the GL device in a window of 4:3, 16:9 or 21:9 and a language, and every text the pictured frame
// draws is measured as the runner lays it out (text_boxes.h). Each box lies inside the view and, on
// the board, inside the board; no two boxes overlap (their leading, above and below the letters, may),
// and no sprite drawn after a text covers its letters (sprite_boxes.h).
// Controls hold their words: the menu's Enter word on its plate and no text on the counter's sign,
// the board's play and shop words on their buttons' plates. The end of the day is held to its rows:
// the banner clear of the plates, each label level with its plate, the leave button clear of the labels.
// The pictures are written to the build's text-fit-shots/<size>/<language>/ for a person to look at.
// `make test` runs a slice (four scripts, each at one size); `make test-long` every language at every size.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "content/texts.h"
#include "tests/game/harness/sprite_boxes.h"
#include "tests/game/harness/text_boxes.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

const char* const kLanguages[14] = {"arabic", "english", "spanish", "french",  "portuguese", "german", "italian",
                                    "turkish", "hindi",  "russian", "chinese", "japanese",   "korean", "indonesian"};
struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1024, 768}, {1366, 768}, {1600, 900}, {2560, 1080}};

// A line's leading: the share of its box above and below the letters that another text may cover.
constexpr double kLeading = 0.2, kBelow = 0.05;
// Boxes run to the advance of their last letter and a bullet's side bearings: two that share this
// much only touch.
constexpr double kTouch = 4;

using kitchen::DrawnSprite;
using kitchen::TextBox;

class text_fit : public KitchenTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // The texts of the next drawn frame, checked against the view (and `inside`, when given), and
    // against each other; the picture written as `name`. The frame's first record line.
    // With `cover` (a card over the room), the texts drawn before the card's own that it covers are
    // hidden and not compared, and the card's own (the last drawn, centred on it) stay inside it.
    size_t Check(const std::string& name, const TextBox* inside = nullptr, const TextBox* cover = nullptr) {
        const size_t from = K().Record().size();
        kitchen::TextBox_Record(true);
        K().StepToPicture(1);
        kitchen::TextBox_Record(false);
        K().Shot(name);
        std::vector<TextBox> boxes;
        // Each text with the sprites drawn after it in the frame: those lie over its letters.
        std::vector<std::vector<DrawnSprite>> over;
        for (size_t i = from; i < K().Record().size(); ++i) {
            TextBox b;
            DrawnSprite d;
            if (kitchen::TextBox_Parse(K().Record()[i], &b)) boxes.push_back(b), over.emplace_back();
            // The menu's sandwiches fly across the whole menu, over whatever lies in their path.
            if (kitchen::DrawnSprite_Parse(K().Record()[i], &d) && d.object != asset::obj_mm_sand)
                for (std::vector<DrawnSprite>& sprites : over) sprites.push_back(d);
        }
        EXPECT_FALSE(boxes.empty()) << name << ": no text drawn";
        if (cover) {
            auto meets = [&](const TextBox& b) {
                return b.right > cover->left && b.left < cover->right && b.bottom > cover->top && b.top < cover->bottom;
            };
            // The card draws last, its lines and price centred on it.
            const double middle = (cover->left + cover->right) / 2;
            size_t first = boxes.size();
            while (first > 0 && std::abs((boxes[first - 1].left + boxes[first - 1].right) / 2 - middle) < 20) --first;
            std::vector<TextBox> shown;
            std::vector<std::vector<DrawnSprite>> shownOver;
            for (size_t i = 0; i < boxes.size(); ++i) {
                if (i < first && meets(boxes[i])) continue;
                if (i >= first && meets(boxes[i])) {
                    EXPECT_TRUE(boxes[i].left >= cover->left && boxes[i].right <= cover->right)
                        << name << ": \"" << boxes[i].text << "\" [" << boxes[i].left << ", " << boxes[i].right
                        << "] leaves " << cover->text << " [" << cover->left << ", " << cover->right << "]";
                }
                shown.push_back(boxes[i]);
                shownOver.push_back(over[i]);
            }
            boxes = shown;
            over = shownOver;
        }
        const double x1 = K().Global("x1"), y1 = K().Global("y1"), x2 = K().Global("x2"), y2 = K().Global("y2");
        for (const TextBox& b : boxes) {
            // The leading lies mostly above the letters; below, the descenders reach nearly to the box.
            const double lead = b.lineHeight * kLeading, below = b.lineHeight * kBelow;
            EXPECT_TRUE(b.left >= x1 - 1 && b.right <= x2 + 1 && b.top + lead >= y1 - 1 && b.bottom - below <= y2 + 1)
                << name << ": \"" << b.text << "\" [" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom
                << "] leaves the view [" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << "]";
            if (inside) {
                EXPECT_TRUE(b.left >= inside->left && b.right <= inside->right && b.top + lead >= inside->top &&
                            b.bottom - below <= inside->bottom)
                    << name << ": \"" << b.text << "\" [" << b.left << ", " << b.top << ", " << b.right << ", "
                    << b.bottom << "] leaves " << inside->text;
            }
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (const DrawnSprite& d : over[i])
                EXPECT_FALSE(kitchen::DrawnSprite_Crosses(d, boxes[i]))
                    << name << ": \"" << boxes[i].text << "\" lies under sprite " << d.sprite << " of object " << d.object
                    << " at (" << d.x << ", " << d.y << ")";
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const TextBox &a = boxes[i], &b = boxes[j];
                const double la = a.lineHeight * kLeading, lb = b.lineHeight * kLeading;
                const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
                const double h = std::min(a.bottom - la, b.bottom - lb) - std::max(a.top + la, b.top + lb);
                // The same text drawn twice in one place is a drop shadow or an outline (the end of
                // the day's banner reaches 3 up and 7.5 down).
                if (a.text == b.text && std::abs(a.left - b.left) < 12 && std::abs(a.top - b.top) < 12) continue;
                EXPECT_FALSE(w > kTouch && h > kTouch) << name << ": \"" << a.text << "\" and \"" << b.text << "\" overlap by "
                                             << w << " x " << h;
            }
        return from;
    }
    // The frame's drawn sprites and texts from record line `from` on, in drawing order.
    struct Drawn {
        std::vector<DrawnSprite> sprites;
        std::vector<std::pair<size_t, TextBox>> texts;  // with the number of sprites drawn before each
    };
    Drawn Frame(size_t from) {
        Drawn d;
        for (size_t i = from; i < K().Record().size(); ++i) {
            DrawnSprite s;
            TextBox t;
            if (kitchen::DrawnSprite_Parse(K().Record()[i], &s)) d.sprites.push_back(s);
            else if (kitchen::TextBox_Parse(K().Record()[i], &t)) d.texts.emplace_back(d.sprites.size(), t);
        }
        return d;
    }
    // The letters of `t` (its box less the leading) inside the rectangle.
    static bool Within(const TextBox& t, double left, double top, double right, double bottom) {
        const double lead = t.lineHeight * kLeading, below = t.lineHeight * kBelow;
        return t.left >= left && t.right <= right && t.top + lead >= top && t.bottom - below <= bottom;
    }
    // The menu's controls: the Enter word on its plate, and no text on the counter's sign.
    void CheckMenuControls(size_t from) {
        const Drawn d = Frame(from);
        bool plate = false;
        for (const DrawnSprite& p : d.sprites) {
            if (p.sprite != asset::spr_mm_enter) continue;
            // The word drawn about the plate's middle is the plate's word.
            for (const auto& [before, t] : d.texts) {
                if (t.x < p.left || t.x > p.right || t.y < p.top || t.y > p.bottom) continue;
                plate = true;
                EXPECT_TRUE(Within(t, p.left, p.top, p.right, p.bottom))
                    << "menu: \"" << t.text << "\" [" << t.left << ", " << t.top << ", " << t.right << ", " << t.bottom
                    << "] leaves the Enter plate [" << p.left << ", " << p.top << ", " << p.right << ", " << p.bottom << "]";
            }
        }
        for (const auto& [before, t] : d.texts)
            for (const DrawnSprite& s : d.sprites) {
                if (s.sprite != asset::spr_mm_lang_front) continue;
                EXPECT_FALSE(kitchen::DrawnSprite_Crosses(s, t))
                    << "menu: \"" << t.text << "\" [" << t.top << ", " << t.bottom << "] crosses the counter's sign ["
                    << s.top << ", " << s.bottom << "]";
            }
        EXPECT_TRUE(plate) << "menu: no word drawn on the Enter plate";
    }
    // The board's play and shop buttons: each word (a label sprite) on its button's plate, below
    // the button's picture (the plate: 14..186 across and 92..142 down the 200 x 150 body).
    void CheckBoardButtons(size_t from) {
        const Drawn d = Frame(from);
        int labelled = 0;
        for (size_t i = 0; i + 1 < d.sprites.size(); ++i) {
            const DrawnSprite& body = d.sprites[i];
            if (body.sprite != asset::spr_board_play && body.sprite != asset::spr_board_shop) continue;
            const DrawnSprite& label = d.sprites[i + 1];
            // The body's origin is its middle, (100, 75).
            const double left = body.x - 86 * body.xscale, right = body.x + 86 * body.xscale;
            const double top = body.y + 17 * body.yscale, bottom = body.y + 67 * body.yscale;
            ++labelled;
            EXPECT_TRUE(label.left >= left && label.right <= right && label.top >= top && label.bottom <= bottom)
                << "board: the word (sprite " << label.sprite << ") [" << label.left << ", " << label.top << ", "
                << label.right << ", " << label.bottom << "] leaves its button's plate [" << left << ", " << top << ", "
                << right << ", " << bottom << "]";
        }
        EXPECT_EQ(labelled, 2) << "board: the play and shop buttons";
    }
    void Open(int lang, int size, const char* folder) {
        K().Window(kSizes[size].width, kSizes[size].height);
        K().NullDevice(false);
        K().ShotFolder(std::filesystem::path(VH_KITCHEN_SHOTS) / ".." / folder /
                       (std::to_string(kSizes[size].width) + "x" + std::to_string(kSizes[size].height)) / kLanguages[lang]);
        K().Seed(3);
    }
    CInstance* Only(int object) {
        const std::vector<CInstance*> all = K().Instances(object);
        return all.size() == 1 ? all[0] : nullptr;
    }
};

TEST_P(text_fit, EveryTextInsideItsPlaceAndClearOfTheOthers) {
    const auto [lang, size] = GetParam();
    Open(lang, size, "text-fit-shots");
    K().DrawFrames(false);
    K().Boot();
    K().AwaitAnswers();
    K().Network(true);

    replay::ChooseLanguage(K(), lang);
    K().Step(10);
    Check("flags");
    replay::ContinueToLogo(K());
    Until([&] { return K().Room() == asset::room_mm && K().Instances(asset::obj_fade_out).empty(); }, 900);
    // A lyric line risen to its place.
    Until([&] {
        CInstance* lyrics = Only(asset::obj_mm_lyrics);
        return lyrics && K().Var(lyrics, "show") == 1 && K().Var(lyrics, "yy") <= K().Global("y2") - 60;
    }, 1800);
    CheckMenuControls(Check("menu"));
    replay::MenuToBoard(K());
    CInstance* board = nullptr;
    Until([&] { return (board = Only(asset::obj_board)) && K().Var(board, "visible") == 1; }, 900);
    K().Step(30);
    TextBox plate;
    plate.text = "the board";
    plate.left = K().Var(board, "bbox_left"), plate.right = K().Var(board, "bbox_right");
    plate.top = K().Var(board, "bbox_top"), plate.bottom = K().Var(board, "bbox_bottom");
    CheckBoardButtons(Check("board", &plate));

    // The shop with the cola's card open.
    K().SetGlobal("coins", 1000);
    ASSERT_TRUE(K().Goto(5));
    Until([&] { return Only(asset::obj_shop_back) && K().Instances(asset::obj_fade_out).empty(); }, 600);
    K().Step(10);
    Check("shop");
    for (CInstance* spot : K().Instances(asset::obj_shop_click))
        if (K().Var(spot, "is") == 0) {
            K().Press(0, (K().Var(spot, "bbox_left") + K().Var(spot, "bbox_right")) / 2,
                      (K().Var(spot, "bbox_top") + K().Var(spot, "bbox_bottom")) / 2);
            K().Step();
            K().Release(0);
        }
    CInstance* card = nullptr;
    Until([&] { return (card = Only(asset::obj_shop_box)) && K().Var(card, "image_alpha") >= 1; }, 60);
    K().Step(5);
    TextBox face;
    face.text = "the card";
    // The card as drawn (its mask is only the buy button): spr_shop_card, 900 x 340 about (450, 160).
    const double cx = K().Var(card, "x"), cy = K().Var(card, "y"), sx = K().Var(card, "image_xscale"),
                 sy = K().Var(card, "image_yscale");
    face.left = cx - 450 * sx, face.right = cx + 450 * sx, face.top = cy - 160 * sy, face.bottom = cy + 180 * sy;
    Check("shop_card", nullptr, &face);
}

// The end of the day with its rows in: the banner clear of every row's plate and icon, each label
// level with the plate and number it names, and no label under the leave button (nor under any
// sprite drawn after it). The rows' heights come from the plates' drawn places, the labels' from
// their boxes' middles.
TEST_P(text_fit, EndOfDayLabelsBesideTheirPlatesUnderTheBanner) {
    const auto [lang, size] = GetParam();
    Open(lang, size, "text-fit-shots");
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("time", 3);
    K().SetGlobal("coins", 100);
    K().SetGlobal("lang", lang);
    K().Start();
    K().SetGlobal("coins_today", 40);
    // The freeze reads the last frame back: every frame is drawn until the leave button has landed.
    ASSERT_TRUE(K().Until("create obj_timeout_leave ", 2000)) << "the rows did not come in";
    K().Step(60);
    const size_t from = Check("end_of_day");

    const int rows[] = {asset::obj_coin_icon, asset::obj_timeout_coin, asset::obj_timeout_paper};
    const std::string labels[] = {std::string(text::board_total_earnings[size_t(lang)]),
                                  std::string(text::board_today_earnings[size_t(lang)]),
                                  std::string(text::board_today_customers[size_t(lang)])};
    const std::string banner(text::day_over[size_t(lang)]);
    std::vector<DrawnSprite> rowSprites, plates(3), button;
    std::vector<TextBox> titles, named[3];
    for (size_t i = from; i < K().Record().size(); ++i) {
        DrawnSprite d;
        TextBox t;
        if (kitchen::DrawnSprite_Parse(K().Record()[i], &d)) {
            for (int r = 0; r < 3; ++r)
                if (d.object == rows[r]) {
                    rowSprites.push_back(d);
                    if (d.partWidth > 0) plates[size_t(r)] = d;
                }
            if (d.object == asset::obj_timeout_leave) button.push_back(d);
        } else if (kitchen::TextBox_Parse(K().Record()[i], &t)) {
            if (t.text == banner) titles.push_back(t);
            for (int r = 0; r < 3; ++r)
                if (t.text == labels[r]) named[r].push_back(t);
        }
    }
    ASSERT_FALSE(titles.empty()) << "no banner drawn";
    ASSERT_EQ(button.size(), 1u) << "the leave button";
    for (const TextBox& title : titles)
        for (const DrawnSprite& d : rowSprites)
            EXPECT_FALSE(kitchen::DrawnSprite_Crosses(d, title))
                << "the banner [" << title.top << ", " << title.bottom << "] lies on sprite " << d.sprite << " of object "
                << d.object << " [" << d.top << ", " << d.bottom << "]";
    for (int r = 0; r < 3; ++r) {
        ASSERT_FALSE(named[r].empty()) << "row " << r << "'s label \"" << labels[r] << "\" was not drawn";
        ASSERT_GT(plates[size_t(r)].partWidth, 0) << "row " << r << "'s plate was not drawn";
        const DrawnSprite& plate = plates[size_t(r)];
        for (const TextBox& label : named[r]) {
            // A quarter of the plate's height: the scripts' glyphs sit differently in their lines.
            EXPECT_NEAR((label.top + label.bottom) / 2, (plate.top + plate.bottom) / 2, (plate.bottom - plate.top) / 4)
                << "\"" << label.text << "\" [" << label.top << ", " << label.bottom << "] beside its plate ["
                << plate.top << ", " << plate.bottom << "]";
            EXPECT_FALSE(kitchen::DrawnSprite_Crosses(button[0], label))
                << "\"" << label.text << "\" [" << label.top << ", " << label.bottom << "] lies under the leave button ["
                << button[0].top << ", " << button[0].bottom << "]";
        }
    }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    const Size s = kSizes[std::get<1>(info.param)];
    return std::string(kLanguages[std::get<0>(info.param)]) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Right to left, shaped glyphs, wide ideographs and Latin, from 4:3 to 21:9: Arabic at 1024 x 768,
// Hindi at 1366 x 768, English at 1600 x 900, Japanese at 2560 x 1080.
INSTANTIATE_TEST_SUITE_P(Slice, text_fit,
                         ::testing::Values(std::make_tuple(0, 0), std::make_tuple(8, 1), std::make_tuple(1, 2),
                                           std::make_tuple(11, 3)),
                         Name);
INSTANTIATE_TEST_SUITE_P(Every, text_fit, ::testing::Combine(::testing::Range(0, 14), ::testing::Range(0, 4)), Name);

}  // namespace
}  // namespace VH_UNITY_ID
