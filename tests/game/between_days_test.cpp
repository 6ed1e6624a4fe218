// The between-days content as the game finds it in its data file: the read-out voices and greetings
// by name and group, the menu songs' lengths, and the shop and board rooms' instances, reached through
// the call gate.
#include <fstream>
#include <iterator>

#include <json-c/json.h>

#include "runner/core/rvalue_string.h"
#include "tests/game/kitchen_fixture.h"
#include "tools/content/content_sounds.h"

namespace VH_UNITY_ID {

namespace {

// Checks the sound and room data by asking the running game through its call gate, so a name,
// group or instance counts as present when the game itself can find it. The tests that read names,
// groups and lengths stop at Boot; those that play sounds or enter rooms go through Start and then
// advance the game with Step, because loading, playback and room changes show their result after a
// step. The song lengths and the shop's instance list are also compared with the content
// directory, read straight from disk. Indices come from Index or from the asset constants.
class BetweenDays : public KitchenTest {
protected:
    // The lookup by name gives a negative index when no asset has the name, which is why callers
    // compare the result with 0 before they use it as a sound.
    double Index(const std::string& name) { return K().CallReal("asset_get_index", {name.c_str()}); }
    bool Playing(double sound) { return K().CallReal("audio_is_playing", {sound}) > 0.5; }
    // Loading finishes over later steps, so the group is polled for at most 10 of them and a group
    // that stays unloaded fails instead of hanging. The assertion leaves this helper, not the test
    // that called it.
    void LoadGroup(int group) {
        K().Call("audio_group_load", {group});
        for (int n = 0; n < 10 && K().CallReal("audio_group_is_loaded", {group}) < 0.5; ++n) K().Step();
        ASSERT_GT(K().CallReal("audio_group_is_loaded", {group}), 0.5) << group;
    }
    // The shop room entered from the kitchen on day 5, its instances made (the video button's too).
    void EnterShop() {
        K().Start();
        K().SetGlobal("day", 5);
        K().Call("room_goto", {asset::room_shop});
        K().Step();
        ASSERT_EQ(K().Room(), asset::room_shop);
    }
};

// Item numbers in the order of the description keys' counts: the texts of items 0 to 21.
constexpr int kTextLevels[22] = {3, 2, 2, 2, 3, 3, 2, 1, 1, 2, 2, 3, 2, 1, 3, 3, 2, 3, 2, 2, 2, 1};

TEST_F(BetweenDays, EveryReadOutAndGreetingIsFoundInItsLanguagesGroup) {
    K().Boot();
    // The level counts add up to 47 texts for one language, and 14 languages make 47 * 14 = 658.
    // The total guards the table itself: a changed count would alter it even if every name built
    // from the table were found.
    int found = 0;
    for (int lang = 0; lang < 14; ++lang)
        for (int is = 0; is < 22; ++is)
            for (int level = 1; level <= kTextLevels[is]; ++level) {
                // Languages and items count from 0 but levels from 1, so the first name is
                // snd_read_0_0_1 and the last snd_read_13_21_1.
                const std::string name = "snd_read_" + std::to_string(lang) + "_" + std::to_string(is) + "_" + std::to_string(level);
                const double sound = Index(name);
                ASSERT_GE(sound, 0) << name;
                // Languages 0-5 read in groups 1-6, 7-12 in their own number, Italian in 13, Indonesian in 14.
                const int group = lang <= 5 ? lang + 1 : lang == 6 ? 13 : lang == 13 ? 14 : lang;
                EXPECT_EQ(K().CallReal("audio_sound_get_audio_group", {sound}), group) << name;
                EXPECT_GE(K().CallReal("audio_sound_length", {sound}), 1.0) << name;
                ++found;
            }
    EXPECT_EQ(found, 658);
    for (int lang = 0; lang < 14; ++lang) {
        const double sound = Index("snd_lets_" + std::to_string(lang));
        ASSERT_GE(sound, 0) << lang;
        EXPECT_EQ(K().CallReal("audio_sound_get_audio_group", {sound}), asset::ag_flags) << lang;
        EXPECT_GE(K().CallReal("audio_sound_length", {sound}), 1.0) << lang;
    }
    EXPECT_EQ(asset::ag_celebration, 48);
    const LocalValue name = K().Call("audio_group_name", {48});
    // The kind is asserted first because the str member may be read only when the value holds a
    // string.
    ASSERT_EQ(RValue_Kind(name.get()), KIND_STRING);
    EXPECT_STREQ(RValueString_Text(name.get()->str), "ag_celebration");
    EXPECT_EQ(asset::ag_gameplay, 15);
    EXPECT_EQ(asset::ag_gameplay_arabic, 16);
    EXPECT_EQ(asset::ag_welcome_arabic, 30);
}

TEST_F(BetweenDays, StoppingTheItalianReadingGroupStopsItsVoiceAndNoGameplaySound) {
    K().Start();
    LoadGroup(13);
    const double voice = Index("snd_read_6_0_1"), punch = asset::snd_punch_1;
    // The voice plays once while the punch loops, so the punch cannot end by itself before the
    // last check. Both are asserted as playing before the stop; otherwise a voice that had never
    // started would pass as stopped.
    K().Call("audio_play_sound", {voice, 2, false});
    K().Call("audio_play_sound", {punch, 1, true});
    K().Step();
    ASSERT_TRUE(Playing(voice));
    ASSERT_TRUE(Playing(punch));
    K().Call("audio_group_stop_all", {13});
    K().Step();
    EXPECT_FALSE(Playing(voice));
    EXPECT_TRUE(Playing(punch)) << "the read-out group is not the gameplay group";
}

TEST_F(BetweenDays, EachMenuSongLastsPastItsLastCueByThreeSeconds) {
    K().Boot();
    for (const char* name : {"snd_mm_song_ar", "snd_mm_song_en", "snd_mm_song_zh", "snd_mm_song_de", "snd_mm_song_tr"}) {
        const std::optional<SoundRecipe> r = ContentSounds_RecipeFor(VH_CONTENT_DIR, name);
        // An empty cue list has no last element, so it must end the test before cues.back() is
        // read. With a last cue at 60 seconds, for example, the song must last at least 63.
        ASSERT_TRUE(r && !r->cues.empty()) << name;
        EXPECT_GE(K().CallReal("audio_sound_length", {Index(name)}), r->cues.back() + 3.0) << name;
    }
}

TEST_F(BetweenDays, TheShopHoldsItsInstancesWithTheirCreationCodesInOrder) {
    // The room's list as the content gives it: the instances with a creation code, in code order.
    std::ifstream in(std::string(VH_CONTENT_DIR) + "/rooms.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Text that is not valid JSON parses to null. The pointers taken below are borrowed from root
    // and stay valid until json_object_put releases the tree; the object names are copied into
    // strings, so the two lists outlive it.
    json_object* root = json_tokener_parse(text.c_str());
    ASSERT_NE(root, nullptr);
    json_object *rooms = json_object_object_get(root, "rooms"), *shop = nullptr;
    for (size_t i = 0; i < json_object_array_length(rooms); ++i)
        if (std::string(json_object_get_string(json_object_object_get(json_object_array_get_idx(rooms, i), "name"))) == "room_shop")
            shop = json_object_array_get_idx(rooms, i);
    ASSERT_NE(shop, nullptr);
    json_object* list = json_object_object_get(shop, "instances");
    // The 64 instances split into 5 without a creation code and 59 with one, as the two checks
    // after the loop confirm.
    ASSERT_EQ(json_object_array_length(list), 64u);
    std::vector<std::string> coded, plain;
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* e = json_object_array_get_idx(list, i);
        json_object* code = nullptr;
        const std::string object = json_object_get_string(json_object_object_get(e, "object"));
        if (json_object_object_get_ex(e, "creation_code", &code)) {
            // The number expected in the name is the count of coded instances before this one is
            // added. Instances without a code take no number: one standing between codes 3 and 4
            // leaves no gap.
            EXPECT_EQ(json_object_get_string(code), "vhl_RoomCC_room_shop_" + std::to_string(coded.size()) + "_Create");
            coded.push_back(object);
        } else plain.push_back(object);
    }
    json_object_put(root);
    EXPECT_EQ(plain, (std::vector<std::string>{"obj_shop", "obj_shop_back", "obj_shop_bg", "obj_shop_rightwall", "obj_shop_click_knife"}));
    ASSERT_EQ(coded.size(), 59u);
    for (size_t n = 0; n < coded.size(); ++n) {
        // Codes 0 to 19 are hot-spots, 20 to 38 the 19 tags, 39 to 57 the 19 arrows, and 58 one
        // more hot-spot, which gives the 21 hot-spots the next test counts.
        const char* object = n < 20 || n == 58 ? "obj_shop_click" : n < 39 ? "obj_shop_tag" : "obj_shop_arrow";
        EXPECT_EQ(coded[n], object) << "code " << n;
    }
}

TEST_F(BetweenDays, AtEachItemsPlaceTheShopFindsItsHotSpot) {
    EnterShop();
    // The items' places (where the shop sparkles for them) at rest, items 0 to 19 and the video button.
    const struct {
        int item;
        double x, y;
    } places[] = {{0, 1221, 560},  {1, 1025, 585},  {2, 1405, 570},  {3, 1542, 575},  {4, 1225, 755},  {5, 1470, 675},
                  {6, 125, 740},   {7, 440, 770},   {8, 285, 750},   {9, 615, 745},   {10, 795, 755},  {11, 1462, 770},
                  {12, 996, 758},  {13, 105, 470},  {14, 1502, 360}, {15, 1500, 220}, {16, 484, 475},  {17, 630, 480},
                  {18, 346, 205},  {19, 340, 410},  {21, 827, 550}};
    const std::vector<CInstance*> spots = K().Instances(asset::obj_shop_click);
    // The places are paired with the instances by position in the list, so the count must match
    // before spots[k] is read. The last pair is places[20], item 21, with the hot-spot of code 58.
    ASSERT_EQ(spots.size(), 21u);  // codes 0-19, then 58
    // The test passes one instance's id instead of the object, so a neighbouring hot-spot that
    // covers the same point does not count as a hit.
    for (size_t k = 0; k < std::size(places); ++k)
        EXPECT_GT(K().CallReal("position_meeting", {places[k].x, places[k].y, double(spots[k]->id)}), 0.5) << "item " << places[k].item;
    EXPECT_EQ(K().Instances(asset::obj_shop_tag).size(), 19u);
    EXPECT_EQ(K().Instances(asset::obj_shop_arrow).size(), 19u);
    // The knife's hot-spot is placed by code; ShopKnifeArea checks both its layouts.
    EXPECT_EQ(K().Instances(asset::obj_shop_click_knife).size(), 1u);
}

TEST_F(BetweenDays, TheBoardRoomHoldsTheBoardAndTheCalendar) {
    K().Start();
    K().Call("room_goto", {asset::room_board});
    K().Step();
    ASSERT_EQ(K().Room(), asset::room_board);
    // Both counts are asserted because the checks below take element 0 of each list.
    ASSERT_EQ(K().Instances(asset::obj_board).size(), 1u);
    ASSERT_EQ(K().Instances(asset::obj_calendar).size(), 1u);
    EXPECT_EQ(K().Var(K().Instances(asset::obj_board)[0], "visible"), 0) << "the board starts hidden, by its object";
    EXPECT_LT(K().Var(K().Instances(asset::obj_calendar)[0], "x"), 400);
}
}  // namespace
}  // namespace VH_UNITY_ID
