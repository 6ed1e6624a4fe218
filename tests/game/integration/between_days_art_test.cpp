// The finished between-days pictures as the built data file holds them: coins of three metals that
// turn, words that change with the language, the settings fill the game tints, the board's words found
// by name through the call gate, and the list of catalogue sprites still drawn as a labelled box.
#include <json-c/json.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "content/asset_indices.h"
#include "tests/game/kitchen_fixture.h"
#include "tools/content/content_sheet.h"

namespace VH_UNITY_ID {

namespace {
namespace fs = std::filesystem;

// The frames of the pictures checked here, read from the built data file once (its pages are large).
std::map<std::string, std::vector<SheetFrame>> Frames(const std::vector<std::string>& names) {
    // Built on the first call and then shared by every test in the process, so the data file is
    // opened once. A name can only be found if it is in this list: a test that asks for a new
    // picture needs it added here too, or the lookup below fails.
    static const std::map<std::string, std::vector<SheetFrame>> all = [] {
        std::vector<std::string> wanted = {"spr_coin_gold", "spr_coin_silver", "spr_coin_bronze", "spr_settings_fill",
                                           "spr_calendar_caption", "spr_mm_lang_back", "spr_mm_lang_front", "spr_flag",
                                           "spr_flag_selected"};
        // Adds 28 names, from spr_board_t1_0 to spr_board_t2_13: two words for each of 14
        // languages.
        for (int l = 0; l < 14; ++l)
            for (const char* kind : {"spr_board_t1_", "spr_board_t2_"}) wanted.push_back(kind + std::to_string(l));
        return ContentSheet_ReadFrames(VH_GAME_DATA, wanted);
    }();
    std::map<std::string, std::vector<SheetFrame>> out;
    for (const std::string& n : names) {
        const auto it = all.find(n);
        // A missing name fails the test without stopping it, and is left out of the result.
        EXPECT_TRUE(it != all.end()) << n << " is not in the data file";
        if (it != all.end()) out[n] = it->second;
    }
    return out;
}

// Channels on the 0 to 255 scale of the pixel bytes; doubles, so that they can hold the running
// sums before the division.
struct Colour {
    double r = 0, g = 0, b = 0;
};
// The mean colour of a frame's solid pixels.
Colour Mean(const SheetFrame& f) {
    Colour c;
    int n = 0;
    // Four bytes a pixel, alpha last. Pixels with alpha of 200 or less are skipped, so soft edges
    // and the empty surround do not pull the mean towards their own colour.
    for (size_t i = 0; i + 3 < f.rgba.size(); i += 4)
        if (f.rgba[i + 3] > 200) c.r += f.rgba[i], c.g += f.rgba[i + 1], c.b += f.rgba[i + 2], ++n;
    // A frame with no solid pixel stays at 0, 0, 0 instead of dividing by zero.
    if (n) c.r /= n, c.g /= n, c.b /= n;
    return c;
}

// How many columns hold a solid pixel.
int InkWidth(const SheetFrame& f) {
    // Counts columns, not the distance from the first to the last: a gap inside the picture adds
    // nothing.
    int cols = 0;
    for (int x = 0; x < f.width; ++x)
        for (int y = 0; y < f.height; ++y)
            if (f.rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4 + 3] > 128) {
                ++cols;
                // One solid pixel is enough; going on would count the column once for each of
                // them.
                break;
            }
    return cols;
}

// Only the pixel bytes go in, not the size. Equal pixels give equal hashes, so 14 different hashes
// prove 14 different frames; a chance collision could only fail a test, not pass it wrongly.
size_t Hash(const SheetFrame& f) { return std::hash<std::string>()(std::string(f.rgba.begin(), f.rgba.end())); }
}  // namespace

TEST(BetweenDaysArt, CoinsAreGoldSilverAndBronzeAndNarrowAsTheyTurn) {
    auto frames = Frames({"spr_coin_gold", "spr_coin_silver", "spr_coin_bronze"});
    const Colour gold = Mean(frames["spr_coin_gold"][0]), silver = Mean(frames["spr_coin_silver"][0]),
                 bronze = Mean(frames["spr_coin_bronze"][0]);
    EXPECT_TRUE(gold.r > gold.g && gold.g > gold.b && gold.r > 180) << gold.r << " " << gold.g << " " << gold.b;
    // Grey means the channels lie close together: a mean of 190, 195, 205 has a spread of 15 and
    // passes.
    EXPECT_LT(std::max({silver.r, silver.g, silver.b}) - std::min({silver.r, silver.g, silver.b}), 20);
    EXPECT_TRUE(bronze.r > bronze.g && bronze.g > bronze.b) << bronze.r << " " << bronze.g << " " << bronze.b;
    EXPECT_LT(bronze.r + bronze.g + bronze.b, gold.r + gold.g + gold.b);  // darker than gold
    for (const char* coin : {"spr_coin_gold", "spr_coin_silver", "spr_coin_bronze"}) {
        // Fatal, because the next check reads frame 4.
        ASSERT_EQ(frames[coin].size(), 8u) << coin;
        EXPECT_LT(InkWidth(frames[coin][4]), InkWidth(frames[coin][0])) << coin << ": frame 4 is the coin edge-on";
    }
}

TEST(BetweenDaysArt, LanguageArtDiffersFromLanguageToLanguage) {
    std::vector<std::string> names = {"spr_calendar_caption", "spr_mm_lang_back", "spr_mm_lang_front", "spr_flag",
                                      "spr_flag_selected"};
    for (int l = 0; l < 14; ++l)
        for (const char* kind : {"spr_board_t1_", "spr_board_t2_"}) names.push_back(kind + std::to_string(l));
    auto frames = Frames(names);
    for (const char* name : {"spr_calendar_caption", "spr_mm_lang_back", "spr_mm_lang_front", "spr_flag", "spr_flag_selected"}) {
        std::set<size_t> seen;
        for (const SheetFrame& f : frames[name]) seen.insert(Hash(f));
        // Both counts are needed: 14 frames with one repeated still have the right size but leave
        // only 13 hashes.
        EXPECT_EQ(frames[name].size(), 14u) << name;
        EXPECT_EQ(seen.size(), 14u) << name << ": two languages share a frame";
    }
    for (const char* kind : {"spr_board_t1_", "spr_board_t2_"}) {
        std::set<size_t> seen;
        // These words are separate sprites, one per language, so the first frame of each is
        // compared across the 14 names.
        for (int l = 0; l < 14; ++l) seen.insert(Hash(frames[kind + std::to_string(l)].at(0)));
        EXPECT_EQ(seen.size(), 14u) << kind << "<n>: two languages share a word";
    }
}

// The game tints the fill from red to green: it must be white where it is drawn.
TEST(BetweenDaysArt, TheSettingsFillIsOpaqueWhite) {
    const SheetFrame fill = Frames({"spr_settings_fill"})["spr_settings_fill"].at(0);
    // Byte offset of the pixel at column 10, row 12: in a picture 100 wide, (12 * 100 + 10) * 4 =
    // 4840.
    const size_t at = (size_t(12) * size_t(fill.width) + 10) * 4;
    // The parentheses around the expected vector keep the commas in its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(std::vector<uint8_t>(fill.rgba.begin() + long(at), fill.rgba.begin() + long(at) + 4),
              (std::vector<uint8_t>{255, 255, 255, 255}));
}

// Every sprite of the between-days catalogue is drawn from art.
TEST(BetweenDaysArt, NoCatalogueSpriteKeepsTheLabelledBox) {
    json_object* sprites = json_object_from_file((fs::path(VH_CONTENT_DIR) / "sprites.json").c_str());
    ASSERT_NE(sprites, nullptr);
    // If this list cannot be opened, the set stays empty and every catalogue sprite is reported
    // below.
    std::ifstream listFile(fs::path(VH_GAME_DATA).parent_path() / "content_art" / "art_sprites.txt");
    std::set<std::string> art;
    for (std::string name; std::getline(listFile, name);) art.insert(name);
    const auto starts = [](const std::string& s, const char* p) { return s.rfind(p, 0) == 0; };
    std::string boxes;
    json_object* list = nullptr;
    // The list and the objects reached through it are borrowed from the root, so only the root is
    // released, after the loop.
    json_object_object_get_ex(sprites, "sprites", &list);
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* e = json_object_array_get_idx(list, i);
        json_object *name = nullptr, *group = nullptr, *look = nullptr, *shape = nullptr;
        json_object_object_get_ex(e, "name", &name);
        const std::string n = json_object_get_string(name);
        // An entry without a group gets an empty one, and can then be chosen only by its name.
        const std::string g = json_object_object_get_ex(e, "group", &group) ? json_object_get_string(group) : "";
        if (!json_object_object_get_ex(e, "look", &look)) continue;  // an unused index
        if (json_object_object_get_ex(look, "shape", &shape) && std::string(json_object_get_string(shape)) == "mask")
            continue;  // a hit area
        // Some groups match whole and others by prefix; a name prefix takes in its variants, as
        // spr_flag also covers spr_flag_selected.
        const bool catalogue = g == "tg_shop" || starts(g, "tg_bg_") || starts(n, "spr_counter_") || g == "tg_logo" || g == "tg_board" || g == "tg_mm" ||
                               starts(n, "spr_settings_") || starts(n, "spr_save_reset") || starts(n, "spr_flag") ||
                               starts(n, "spr_coin") || starts(n, "spr_cloud_");
        // Names are gathered rather than failed one at a time, so one run shows them all.
        if (catalogue && !art.count(n)) boxes += " " + n;
    }
    EXPECT_TRUE(boxes.empty()) << "drawn as a labelled box:" << boxes;
    json_object_put(sprites);
}

class BetweenDaysGame : public KitchenTest {};

TEST_F(BetweenDaysGame, TheBoardsWordsAreSpritesFoundByName) {
    // Languages count from 0, so 13 is the last of the 14.
    const double last = K().CallReal("asset_get_index", {"spr_board_t2_13"});
    // The index found by name at run time must equal the constant compiled into the tests.
    EXPECT_EQ(last, asset::spr_board_t2_13);
    EXPECT_GT(K().CallReal("sprite_exists", {last}), 0.5);
    // A board word has a single frame because its language is in its name; the flag is one sprite
    // with a frame per language.
    EXPECT_EQ(K().CallReal("sprite_get_number", {last}), 1);
    EXPECT_EQ(K().CallReal("sprite_get_number", {K().CallReal("asset_get_index", {"spr_flag"})}), 14);
}
}  // namespace VH_UNITY_ID
