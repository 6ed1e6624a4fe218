#pragma once
// The pictures the shop draws for its items at rest, as the drawing places them on a 1600 x 780
// screen, with every frame an item shows at some level: what the room's hot-spots, tags and arrows
// are checked against.
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/harness/kitchen.h"

struct ShopPicture {
    int item;
    int sprite;
    std::vector<int> frames;  // every frame the item shows at some level
    double x, y, angle, xscale;
};

// The shop's pictures at rest, in drawing order (a later one covers an earlier one), knife plain.
inline const std::vector<ShopPicture> kShopPictures = {
    {0, asset::spr_shop_cola, {0, 1, 2}, 1221, 518, 0, 1},
    {2, asset::spr_shop_fryer, {0, 1, 2}, 1405, 560, 0, 1},
    {3, asset::spr_shop_patata_1, {0}, 1542, 529, 1, 1},
    {3, asset::spr_shop_patata_2, {0}, 1528, 570, 1, 1},
    {3, asset::spr_shop_patata_3, {0}, 1566, 591, 1, 1},
    {1, asset::spr_shop_kibbeh, {0, 1}, 1015, 562, 0, 1},
    {4, asset::spr_shop_heater_1, {0}, 1285, 798, 0, 1},
    {4, asset::spr_shop_heater_2, {0}, 1225, 723, 0, 1},
    {4, asset::spr_shop_heater_3, {0}, 1225, 723, 0, 1},
    {4, asset::spr_shop_heater_4, {0}, 1225, 739, 0, 1},
    {5, asset::spr_shop_fries, {1}, 1391, 649, 0, 1},
    {5, asset::spr_shop_fries, {1}, 1470, 649, 0, 1},
    {5, asset::spr_shop_fries, {1}, 1549, 649, 0, 1},
    {6, asset::spr_shop_debs, {0}, 130, 691, 0, 1},
    {7, asset::spr_shop_bread_1, {0}, 406, 773, 0, 1},
    {7, asset::spr_shop_bread_2, {0}, 443, 720, 0, 1},
    {7, asset::spr_shop_bread_3, {0}, 406, 773, 0, 1},
    {8, asset::spr_shop_juice, {0, 1}, 284, 704, 0, 1},
    {8, asset::spr_shop_juice, {0, 1}, 229, 724, 0, 1},
    {8, asset::spr_shop_juice, {0, 1}, 320, 720, 0, 1},
    {8, asset::spr_shop_juice, {0, 1}, 263, 742, 0, 1},
    {9, asset::spr_shop_paket, {0, 1}, 602, 719, 0, 1},
    {10, asset::spr_shop_fill_1, {0}, 789, 705, 0, 1},
    {10, asset::spr_shop_fill_2, {2}, 789, 689, 0, 1},
    {10, asset::spr_shop_fill_3, {2}, 789, 708, 0, 1},
    {10, asset::spr_shop_fill_4, {2}, 789, 745, 0, 1},
    {10, asset::spr_shop_fill_5, {2}, 789, 728, 0, 1},
    {11, asset::spr_shop_cup, {0}, 1460, 749, 0, 1},
    {12, asset::spr_shop_dont_1, {0}, 993, 736, 0, 1},
    {12, asset::spr_shop_dont_2, {0}, 1012, 710, 65, 1},
    {12, asset::spr_shop_dont_2, {2}, 966, 713, 110, 1},
    {13, asset::spr_shop_man_1, {0}, 10, 420, 50, 1},
    {13, asset::spr_shop_man_2, {0}, 10, 420, 50, 1},
    {13, asset::spr_shop_man_3, {0}, 10, 420, 50, 1},
    {13, asset::spr_shop_man_4, {0}, -28, 445, 70, 1},
    {20, asset::spr_shop_knife_1, {0}, 217, 620, 0, 1},
    {14, asset::spr_shop_wasa3, {0}, 1502, 350, 0, 1},
    {15, asset::spr_shop_bg, {0}, 1500, 203, 0, 1},
    {16, asset::spr_shop_basbousa, {0}, 484, 460, 0, 1},
    {17, asset::spr_shop_thief_1, {0}, 601, 472, 0, 1},
    {17, asset::spr_shop_thief_2, {0}, 667, 472, 0, 1},
    {17, asset::spr_shop_thief_3, {0}, 633, 456, 0, 1},
    {18, asset::spr_shop_head1, {0}, 308, 180, 0, 1},
    {19, asset::spr_shop_head2_1, {0}, 336, 470, 0, -1},
    {19, asset::spr_shop_head2_2, {0}, 336, 470, 0, -1},
    {21, asset::spr_shop_youtube, {0}, 826, 536, 0, 1},
};

// The same pictures in the knife layout: the knife's two pictures replace the plain one, and the
// dessert, anti-thief, thief and beggar pictures stand x_knife (40) further right (the thief half).
inline std::vector<ShopPicture> KnifeLayoutPictures() {
    std::vector<ShopPicture> pictures;
    for (ShopPicture p : kShopPictures) {
        if (p.item == 20) continue;
        if (p.item == 16 || p.item == 17 || p.item == 19) p.x += 40;
        if (p.item == 18) p.x += 20;
        pictures.push_back(p);
    }
    pictures.push_back({20, asset::spr_shop_knife_2, {0}, 284, 534, 0, 1});
    pictures.push_back({20, asset::spr_shop_knife_3, {0, 1}, 284, 442, 0, 1});
    return pictures;
}

// Puts a probe instance where the shop draws one frame of a picture, so its box and mask are the
// picture's.
inline void ShowPicture(kitchen::Harness& k, CInstance* probe, const ShopPicture& p, int frame) {
    k.SetVar(probe, "sprite_index", p.sprite);
    k.SetVar(probe, "image_index", frame);
    k.SetVar(probe, "x", p.x);
    k.SetVar(probe, "y", p.y);
    k.SetVar(probe, "image_angle", p.angle);
    k.SetVar(probe, "image_xscale", p.xscale);
}
