// The autoplayer between days: the flags, the logo, the menu, the board and the shop, played with the
// pointer as a person would, every position on a multiple of 10 (see autoplay.h).
#include <cmath>
#include <stdexcept>
#include <string>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/replay/autoplay.h"

namespace replay {

namespace {

double Snap(double v) { return 10 * std::round(v / 10); }

class Walker {
public:
    explicit Walker(kitchen::Harness& k) : m_k(k) {}

    double V(CInstance* i, const char* name) {
        try {
            return m_k.Var(i, name);
        } catch (...) {
            return NAN;
        }
    }
    CInstance* First(int object) {
        const std::vector<CInstance*> all = m_k.Instances(object);
        return all.empty() ? nullptr : all.front();
    }
    // Steps until done() holds; throws with `what` when `limit` steps pass first.
    template <class F>
    void Until(F done, int limit, const char* what) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return;
            m_k.Step();
        }
        if (!done()) throw std::runtime_error(std::string("autoplay: ") + what);
    }
    void RoomIs(int room, int limit, const char* what) {
        Until([&] { return m_k.Room() == room; }, limit, what);
    }
    // No fade on screen: the rooms' buttons refuse presses under one.
    bool Calm() { return m_k.Instances(asset::obj_fade_in).empty() && m_k.Instances(asset::obj_fade_out).empty(); }
    void Press(double x, double y) { m_k.Press(0, Snap(x), Snap(y)); }
    void Release() { m_k.Release(0); }
    void Tap(double x, double y, int held = 1) {
        Press(x, y);
        m_k.Step(held);
        Release();
        m_k.Step();
    }
    void TapInstance(CInstance* i, int held = 1) { Tap(V(i, "x"), V(i, "y"), held); }

    kitchen::Harness& m_k;
};

constexpr double kEnglish = 1;

// On the way to the menu (or in it): Enter, once the opening fade is over, to the board.
void MenuToBoard(Walker& w) {
    w.RoomIs(asset::room_mm, 900, "the menu was not entered");
    CInstance* enter = nullptr;
    w.Until([&] { return (enter = w.First(asset::obj_mm_enter)) && w.Calm(); }, 300, "no Enter on the menu");
    w.m_k.Step(10);
    w.TapInstance(enter);
    w.RoomIs(asset::room_board, 900, "the board was not entered from the menu");
}

}  // namespace

void ChooseLanguage(kitchen::Harness& k, double language) {
    Walker w(k);
    w.RoomIs(asset::room_flags, 600, "the flags room was not entered");
    CInstance* flag = nullptr;
    w.Until([&] {
        for (CInstance* f : k.Instances(asset::obj_flag))
            if (w.V(f, "flag") == language) flag = f;
        return flag && !k.Instances(asset::obj_flag_button).empty() && w.Calm();
    }, 300, "no flag of the language");
    w.Tap(w.V(flag, "xstart"), w.V(flag, "ystart"));
}

void ContinueToLogo(kitchen::Harness& k) {
    Walker w(k);
    CInstance* next = nullptr;
    w.Until([&] { return (next = w.First(asset::obj_flag_next)) && w.V(next, "clickable") == 1; }, 300,
            "the continue button did not come");
    w.TapInstance(next);
    w.RoomIs(asset::room_logo, 600, "the logo was not entered");
}

void FirstStartToBoard(kitchen::Harness& k) {
    ChooseLanguage(k, kEnglish);
    ContinueToLogo(k);
    Walker w(k);
    MenuToBoard(w);
}

void MenuToBoard(kitchen::Harness& k) {
    Walker w(k);
    MenuToBoard(w);
}

void ReturningToBoard(kitchen::Harness& k) {
    Walker w(k);
    w.RoomIs(asset::room_logo, 600, "the logo was not entered");
    MenuToBoard(w);
}

namespace {
// At the board, its buttons ready: the board's own entrance over and no fade on screen.
CInstance* BoardButton(Walker& w, int object) {
    CInstance* button = nullptr;
    w.RoomIs(asset::room_board, 900, "not at the board");
    w.Until([&] {
        return (button = w.First(object)) && w.Calm() && w.m_k.Instances(asset::obj_rate_coins).empty();
    }, 900, "the board's button did not come");
    w.m_k.Step(20);
    return button;
}
}  // namespace

void BoardToKitchen(kitchen::Harness& k) {
    Walker w(k);
    w.TapInstance(BoardButton(w, asset::obj_board_play));
    w.RoomIs(asset::room_game, 900, "the kitchen was not entered from the board");
}

void SettingsOpen(kitchen::Harness& k) {
    Walker w(k);
    CInstance* gear = BoardButton(w, asset::obj_settings_gear);
    // The gear answers on its click area, right of and below its point.
    w.Tap(w.V(gear, "x") + 20, w.V(gear, "y") + 20);
    w.Until([&] { return !k.Instances(asset::obj_settings_sound).empty(); }, 60, "the settings panel did not open");
    k.Step(20);
}

void SettingsClose(kitchen::Harness& k) {
    Walker w(k);
    CInstance* gear = w.First(asset::obj_settings_gear);
    if (!gear) throw std::runtime_error("autoplay: no settings gear");
    w.Tap(w.V(gear, "x") + 20, w.V(gear, "y") + 20);
    w.Until([&] { return k.Instances(asset::obj_settings_sound).empty(); }, 60, "the settings panel did not close");
}

void SettingsOpenAndClose(kitchen::Harness& k) {
    SettingsOpen(k);
    SettingsClose(k);
}

void BoardToMenuAndBack(kitchen::Harness& k) {
    Walker w(k);
    w.TapInstance(BoardButton(w, asset::obj_board_home));
    MenuToBoard(w);
}

int ShopVisit(kitchen::Harness& k, ShopPick pick) {
    Walker w(k);
    w.TapInstance(BoardButton(w, asset::obj_board_shop));
    w.RoomIs(asset::room_shop, 900, "the shop was not entered from the board");
    CInstance* back = nullptr;
    w.Until([&] { return (back = w.First(asset::obj_shop_back)) && w.Calm(); }, 600, "no back button in the shop");
    k.Step(10);  // the tags' first refresh has set their price and frame
    // The cheapest (dearest) tag in its affordable frame, and its item's hot-spot.
    CInstance* tag = nullptr;
    double price = 0;
    for (CInstance* t : k.Instances(asset::obj_shop_tag)) {
        if (w.V(t, "image_index") != 1) continue;
        const double p = w.V(t, "price");
        if (!tag || (pick == ShopPick::Cheapest ? p < price : p > price)) tag = t, price = p;
    }
    int bought = -1;
    CInstance* spot = nullptr;
    if (tag)
        for (int object : {asset::obj_shop_click, asset::obj_shop_click_knife})
            for (CInstance* s : k.Instances(object))
                if (!spot && w.V(s, "is") == w.V(tag, "is")) spot = s;
    if (spot) {
        const double is = w.V(tag, "is");
        const double left = w.V(spot, "bbox_left"), right = w.V(spot, "bbox_right");
        const double top = w.V(spot, "bbox_top"), bottom = w.V(spot, "bbox_bottom");
        const bool box = !std::isnan(left) && right > left && bottom > top;
        w.Tap(box ? (left + right) / 2 : w.V(spot, "x"), box ? (top + bottom) / 2 : w.V(spot, "y"));
        // The card opens, and its buy button charges the tag's price once.
        CInstance* card = nullptr;
        for (int n = 0; n < 30 && !(card = w.First(asset::obj_shop_box)); ++n) k.Step();
        if (!card) throw std::runtime_error("autoplay: the item's card did not open");
        for (int n = 0; n < 30 && w.V(card, "image_alpha") < 1; ++n) k.Step();
        if (w.V(card, "image_index") == 0) {
            const double coins = k.Global("coins");
            w.Tap(w.V(card, "x") + 14, w.V(card, "button_y"), 2);
            if (k.Global("coins") != coins - price)
                throw std::runtime_error("autoplay: the purchase of item " + std::to_string(int(is)) + " at " +
                                         std::to_string(price) + " took " + std::to_string(coins - k.Global("coins")));
            bought = int(is);
            w.Until([&] { return k.Instances(asset::obj_shop_box).empty(); }, 120, "the card did not close out");
        }
    }
    k.Step(10);
    w.TapInstance(back);
    w.RoomIs(asset::room_board, 900, "the board was not entered from the shop");
    return bought;
}

}  // namespace replay
