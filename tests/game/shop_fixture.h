#pragma once
// The shop room entered straight from the kitchen (no fade), in English on a new game unless the test
// sets other globals, and the taps a player makes on it.
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

class ShopTest : public KitchenTest {
protected:
    void Boot(double lang = 1) {
        K().NullDevice(true);
        K().Boot();
        K().Start();
        K().SetGlobal("lang", lang);
    }
    // The globals set, then the shop entered: the step that enters it has run. The controller.
    CInstance* Go(std::initializer_list<std::pair<const char*, double>> globals) {
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().ClearRecord();
        K().Call("room_goto", {asset::room_shop});
        K().Step();
        EXPECT_EQ(K().Room(), asset::room_shop);
        const std::vector<CInstance*> shops = K().Instances(asset::obj_shop);
        EXPECT_EQ(shops.size(), 1u);
        m_shop = shops.empty() ? nullptr : shops[0];
        return m_shop;
    }
    // Booted in `lang`, the globals set, then the shop entered: the room's first step has run.
    CInstance* Enter(std::initializer_list<std::pair<const char*, double>> globals = {}, double lang = 1) {
        Boot(lang);
        return Go(globals);
    }
    // The language's read-out sounds loaded, so a voice plays and can be heard to stop.
    void LoadVoices(int group) {
        K().Call("audio_group_load", {group});
        for (int n = 0; n < 120 && K().CallReal("audio_group_is_loaded", {group}) < 0.5; ++n) K().Step();
        ASSERT_EQ(K().CallReal("audio_group_is_loaded", {group}), 1);
    }
    // A tap: pressed in one step, let go in the next.
    void Tap(double x, double y) {
        K().Press(0, x, y);
        K().Step();
        K().Release(0);
        K().Step();
    }
    // Where a tap reaches an item's hot-spot and nothing else (not the knife's, not the card).
    std::pair<double, double> Place(int item) const {
        static const std::map<int, std::pair<double, double>> places = {
            {0, {1221, 560}}, {1, {1025, 585}}, {2, {1405, 570}}, {3, {1542, 575}}, {4, {1225, 755}},
            {5, {1470, 675}}, {6, {125, 740}},  {7, {440, 770}},  {8, {285, 750}},  {9, {615, 745}},
            {10, {795, 755}}, {11, {1462, 770}}, {12, {996, 758}}, {13, {105, 470}}, {14, {1502, 360}},
            {15, {1500, 220}}, {16, {484, 505}}, {17, {630, 494}}, {18, {346, 205}}, {19, {340, 410}},
            {20, {175, 640}}, {21, {827, 550}}};
        return places.at(item);
    }
    void TapItem(int item) {
        const auto [x, y] = Place(item);
        Tap(x, y);
    }
    // The card, once one exists; waits out its first opening so that taps re-point it.
    CInstance* OpenCard(int item) {
        TapItem(item);
        CInstance* card = Newest(asset::obj_shop_box);
        if (card) Until([&] { return K().Var(card, "first_show") == 0; }, 20);
        return card;
    }
    // Removes every card and mute button, as a sold card's replacement does.
    void ClearCards() {
        for (int object : {asset::obj_shop_box, asset::obj_shop_mute})
            for (CInstance* i : K().Instances(object)) K().Call("instance_destroy", {double(i->id)});
        K().Step();
    }
    std::string Text(CInstance* i, const char* name) {
        LocalValue v = vhl::Read(i, Code_Variable_Find(name));
        return RValue_Kind(v.get()) == KIND_STRING ? RValueString_Text(v->str) : "<no text>";
    }
    bool Unset(CInstance* i, const char* name) {
        LocalValue v = vhl::Read(i, Code_Variable_Find(name));
        return RValue_Kind(v.get()) == KIND_UNSET;
    }
    double Alarm(CInstance* i, int n) { return game::Alarm(i, n); }
    CInstance* TagOf(double item) {
        for (CInstance* t : K().Instances(asset::obj_shop_tag))
            if (K().Var(t, "is") == item) return t;
        return nullptr;
    }
    // From step `from` on, one press click (c1's sound) at `pressAt` and one release click at
    // `releaseAt`, and no other.
    void ExpectClicks(int from, int pressAt, int releaseAt) {
        const std::vector<RecordLine> presses = Lines("sound", asset::snd_click_press, from);
        const std::vector<RecordLine> releases = Lines("sound", asset::snd_click_release, from);
        ASSERT_EQ(presses.size(), 1u);
        ASSERT_EQ(releases.size(), 1u);
        EXPECT_EQ(presses[0].step, pressAt);
        EXPECT_EQ(releases[0].step, releaseAt);
    }
    // A sound's index by name (-1: none).
    double Sound(const std::string& name) { return K().CallReal("asset_get_index", {name.c_str()}); }

    // The recorded calls of a draw built-in: each call's arguments as text (texts unquoted).
    std::vector<std::vector<std::string>> Draws(const std::string& builtin) {
        std::vector<std::vector<std::string>> calls;
        for (const std::string& line : K().Lines(" draw " + builtin + " ")) {
            std::vector<std::string> args;
            size_t at = line.find(" draw " + builtin + " ") + builtin.size() + 7;
            while (at < line.size()) {
                size_t end = line[at] == '"' ? line.find('"', at + 1) + 1 : line.find(' ', at);
                if (end == std::string::npos || end == 0) end = line.size();
                std::string arg = line.substr(at, end - at);
                if (arg.size() >= 2 && arg.front() == '"') arg = arg.substr(1, arg.size() - 2);
                args.push_back(arg);
                at = end + 1;
            }
            calls.push_back(args);
        }
        return calls;
    }
    // Draws only the next step's frame into the record.
    void RecordFrame() {
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
    }

    CInstance* m_shop = nullptr;
};
