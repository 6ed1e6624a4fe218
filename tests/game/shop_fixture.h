#pragma once
// A test in the shop: the game booted in English, then the shop entered with some globals set.
#include <initializer_list>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

class ShopTest : public KitchenTest {
protected:
    void Boot() {
        K().NullDevice(true);
        K().Boot();
        K().Start();
        K().SetGlobal("lang", 1);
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
        return shops.empty() ? nullptr : shops[0];
    }
    CInstance* Enter(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        Boot();
        return Go(globals);
    }
};
