// obj_shop Draw: the street kitchen with every upgrade in its place. Each picture shows its level's
// frame at its item's opacity and press scale; a few tilt or slide while pressed. While the thief or
// the beggar is locked, its days-left label follows. The event only reads.
#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
// Draws the shop piece by piece, so the order of the calls decides what covers what. Scene holds
// the instance pair and turns an Item into its scale and alpha variables; D, how far the scale is
// below 1, drives the tilts and slides. Shop_ItemPress sets the scales that start this movement.
// Item values index kShort, v_scale and v_alpha and are not the shop's item numbers: Fryer is 1
// here but item 2 there.
enum Item { Cola, Fryer, Patata, Kibbeh, Heater, Fries, Debs, Bread, Juice, Paket, Fill, Cup, Dont, Man, Knife,
            Wasa3, Bg, Basbousa, Thief, Head1, Head2, Youtube, kItems };
// Must follow the order of Item, since Variables builds the variable names from it: cola gives
// scale_cola and alpha_cola.
const char* const kShort[kItems] = {"cola", "fryer", "patata", "kibbeh", "heater", "fries", "debs", "bread",
                                    "juice", "paket", "fill", "cup", "dont", "man", "knife", "wasa3", "bg",
                                    "basbousa", "thief", "head1", "head2", "youtube"};
// The links keep pointers from c_str(), so these strings must live as long as kVariables and stay
// unchanged once it is built. Defined above it, they are constructed first.
std::string g_names[2][kItems];
int32_t v_scale[kItems], v_alpha[kItems];
int32_t v_index_cola = -1, v_index_fryer = -1, v_index_juice = -1, v_index_paket = -1, v_index_heater = -1,
        v_gray_kibbeh = -1, v_gray_knife = -1, v_wid = -1, v_wid2 = -1, v_hei2 = -1, v_x_knife = -1, v_font = -1,
        g_up_dont = -1, g_up_knife = -1, g_day = -1, g_up_thief = -1, g_up_sh7ad = -1;
// Index 0 belongs to head1 and is shown while up_thief is -1; index 1 belongs to head2 and is
// shown while up_sh7ad is -1.
int32_t v_text[2] = {-1, -1}, v_text_x[2] = {-1, -1}, v_text_y[2] = {-1, -1}, v_text_scale[2] = {-1, -1};

std::vector<VhlVariableLink> Variables() {
    std::vector<VhlVariableLink> links = {
        {"index_cola", &v_index_cola}, {"index_fryer", &v_index_fryer}, {"index_juice", &v_index_juice},
        {"index_paket", &v_index_paket}, {"index_heater", &v_index_heater}, {"gray_kibbeh", &v_gray_kibbeh},
        {"gray_knife", &v_gray_knife}, {"wid", &v_wid}, {"wid2", &v_wid2}, {"hei2", &v_hei2},
        {"x_knife", &v_x_knife}, {"font", &v_font}, {"up_dont", &g_up_dont}, {"up_knife", &g_up_knife},
        {"day", &g_day}, {"up_thief", &g_up_thief}, {"up_sh7ad", &g_up_sh7ad},
        {"head1_text", &v_text[0]}, {"head1_text_x", &v_text_x[0]}, {"head1_text_y", &v_text_y[0]},
        {"head1_text_scale", &v_text_scale[0]}, {"head2_text", &v_text[1]}, {"head2_text_x", &v_text_x[1]},
        {"head2_text_y", &v_text_y[1]}, {"head2_text_scale", &v_text_scale[1]}};
    for (int i = 0; i < kItems; ++i) {
        g_names[0][i] = std::string("scale_") + kShort[i];
        g_names[1][i] = std::string("alpha_") + kShort[i];
        v_scale[i] = v_alpha[i] = -1;
        links.push_back({g_names[0][i].c_str(), &v_scale[i]});
        // Youtube gets no alpha link, so its id stays -1 and its Draw call must pass an opacity
        // itself.
        if (i != Youtube) links.push_back({g_names[1][i].c_str(), &v_alpha[i]});
    }
    return links;
}
const std::vector<VhlVariableLink> kVariables = Variables();

using namespace game::builtins;

struct Scene {
    QBObjectBase* self;
    QBObjectBase* other;
    double S(Item i) const { return game::Real(self, v_scale[i]); }
    // Zero at full scale and 0.18 when an item is pressed to 0.82; the factors in the event turn
    // it into degrees or pixels.
    double D(Item i) const { return 1 - S(i); }
    double A(Item i) const { return game::Real(self, v_alpha[i]); }
    double R(int32_t id) const { return game::Real(self, id); }
    // One picture at the item's scale (x mirrored by xsign) and opacity unless given.
    void Draw(Item i, int sprite, double frame, double x, double y, double angle = 0, double xsign = 1, double alpha = -1) {
        // A negative alpha stands for none given, so the item's own variable is used. Only the
        // horizontal scale takes xsign, so -1 flips left and right.
        game::Call(b_draw_sprite_ext, self, other,
                   {sprite, frame, x, y, xsign * S(i), S(i), angle, 0xFFFFFF, alpha < 0 ? A(i) : alpha});
    }
    // A locked item's days-left label, level and starting at its anchor beside the picture.
    void Label(int k) {
        game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
        game::Call(b_draw_set_halign, self, other, {0});
        game::Call(b_draw_text_transformed, self, other,
                   {R(v_text_x[k]), R(v_text_y[k]), vhl::Read(self, v_text[k]), R(v_text_scale[k]), 0.9, 0});
        // Back to centred, because the alignment is a global draw setting that later text would
        // inherit.
        game::Call(b_draw_set_halign, self, other, {1});
    }
};
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_Draw_0) {
    VHL_TRACE("vhl_Object_obj_shop_Draw_0");
    Scene s{self, other};
    const double upDont = game::GReal(g_up_dont), upKnife = game::GReal(g_up_knife), day = game::GReal(g_day);
    const double upThief = game::GReal(g_up_thief), upSh7ad = game::GReal(g_up_sh7ad);
    const double wid = s.R(v_wid), wid2 = s.R(v_wid2), hei2 = s.R(v_hei2), xKnife = s.R(v_x_knife);

    s.Draw(Cola, asset::spr_shop_cola, s.R(v_index_cola), 1221, 518);
    s.Draw(Fryer, asset::spr_shop_fryer, s.R(v_index_fryer), 1405, 560);
    // The pieces swing against each other: at scale 0.82 the first and third stand at 1 - 36 = -35
    // degrees and the second at 37.
    s.Draw(Patata, asset::spr_shop_patata_1, 0, 1542 + wid, 529, 1 - 200 * s.D(Patata));
    s.Draw(Patata, asset::spr_shop_patata_2, 0, 1528 + wid, 570, 1 + 200 * s.D(Patata));
    s.Draw(Patata, asset::spr_shop_patata_3, 0, 1566 + wid, 591, 1 - 200 * s.D(Patata));
    s.Draw(Kibbeh, asset::spr_shop_kibbeh, s.R(v_gray_kibbeh), 1015, 562);
    // Index 0 draws parts 1 and 2, index 1 draws parts 1 and 3, and index 2 draws part 4 alone.
    const double heater = s.R(v_index_heater);
    if (game::Lt(heater, 2)) s.Draw(Heater, asset::spr_shop_heater_1, 0, 1285, 798);
    if (game::Eq(heater, 0)) s.Draw(Heater, asset::spr_shop_heater_2, 0, 1225, 723);
    if (game::Eq(heater, 1)) s.Draw(Heater, asset::spr_shop_heater_3, 0, 1225, 723);
    if (game::Eq(heater, 2)) s.Draw(Heater, asset::spr_shop_heater_4, 0, 1225, 739);
    for (double x : {1391, 1470, 1549}) s.Draw(Fries, asset::spr_shop_fries, 1, x, 649);
    s.Draw(Debs, asset::spr_shop_debs, 0, 130, 691);
    s.Draw(Bread, asset::spr_shop_bread_1, 0, 406, 773);
    s.Draw(Bread, asset::spr_shop_bread_2, 0, 443, 720);
    s.Draw(Bread, asset::spr_shop_bread_3, 0, 406, 773);
    for (const auto& [x, y] : {std::pair{284, 704}, {229, 724}, {320, 720}, {263, 742}})
        s.Draw(Juice, asset::spr_shop_juice, s.R(v_index_juice), x, y);
    s.Draw(Paket, asset::spr_shop_paket, s.R(v_index_paket), 602, 719);
    s.Draw(Fill, asset::spr_shop_fill_1, 0, 789, 705);
    s.Draw(Fill, asset::spr_shop_fill_2, 2, 789, 689);
    s.Draw(Fill, asset::spr_shop_fill_3, 2, 789, 708);
    s.Draw(Fill, asset::spr_shop_fill_4, 2, 789, 745);
    s.Draw(Fill, asset::spr_shop_fill_5, 2, 789, 728);
    // At scale 0.82 the cup rises 18 pixels to 731 and turns to -32.4 degrees.
    s.Draw(Cup, asset::spr_shop_cup, 0, 1460, 749 - 100 * s.D(Cup), -180 * s.D(Cup));
    s.Draw(Dont, asset::spr_shop_dont_1, 0, 993, 736);
    s.Draw(Dont, asset::spr_shop_dont_2, 0, 1012, 710, 65 - 150 * s.D(Dont));
    // This extra piece appears once up_dont is above 0 and tilts the other way: at scale 0.82 it
    // goes from 110 to 137 degrees while the one before it goes from 65 to 38.
    if (game::Gt(upDont, 0)) s.Draw(Dont, asset::spr_shop_dont_2, 2, 966, 713, 110 + 150 * s.D(Dont));
    for (int sprite : {asset::spr_shop_man_1, asset::spr_shop_man_2, asset::spr_shop_man_3}) s.Draw(Man, sprite, 0, 10, 420, 50);
    // Of the four parts this one alone turns: at its press scale of 0.91 it goes from 70 to 56.5
    // degrees, while the others keep 50.
    s.Draw(Man, asset::spr_shop_man_4, 0, -28, 445, 70 - 150 * s.D(Man));
    // Level 0 has its own picture; every other value shows the two pieces, the second with the
    // frame held in gray_knife.
    if (game::Eq(upKnife, 0)) {
        s.Draw(Knife, asset::spr_shop_knife_1, 0, 217, 620);
    } else {
        s.Draw(Knife, asset::spr_shop_knife_2, 0, 284, 534);
        s.Draw(Knife, asset::spr_shop_knife_3, s.R(v_gray_knife), 284, 442);
    }
    // The wid2 shift equals what Alarm_0 of obj_shop_click adds to the hot-spots of items 14 and
    // 15, so picture and press area move together.
    s.Draw(Wasa3, asset::spr_shop_wasa3, 0, 1502 + wid2, 350, -200 * s.D(Wasa3));
    s.Draw(Bg, asset::spr_shop_bg, 0, 1500 + wid2 - 400 * s.D(Bg), 203 - hei2, 100 * s.D(Bg));
    s.Draw(Basbousa, asset::spr_shop_basbousa, 0, 484 + xKnife, 460);
    s.Draw(Thief, asset::spr_shop_thief_1, 0, 601 + xKnife, 472 - 60 * s.D(Thief));
    s.Draw(Thief, asset::spr_shop_thief_2, 0, 667 + xKnife, 472 - 60 * s.D(Thief));
    // Rises twice as far as the two parts before it: at scale 0.79 they go up 12.6 pixels and this
    // one 25.2.
    s.Draw(Thief, asset::spr_shop_thief_3, 0, 633 + xKnife, 456 - 120 * s.D(Thief));
    s.Draw(Head1, asset::spr_shop_head1, 0, 308 + xKnife / 2, 180);
    s.Draw(Head2, asset::spr_shop_head2_1, 0, 336 + xKnife, 470 - 100 * s.D(Head2), 0, -1);
    s.Draw(Head2, asset::spr_shop_head2_2, 0, 336 + xKnife, 470 - 100 * s.D(Head2), 0, -1);
    if (game::Ge(day, 5)) s.Draw(Youtube, asset::spr_shop_youtube, 0, 826, 536 - 100 * s.D(Youtube), 0, 1, 1);

    // Drawn last, so the labels lie over the pictures.
    if (game::Eq(upThief, -1)) s.Label(0);
    if (game::Eq(upSh7ad, -1)) s.Label(1);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), kVariables.data(), int(kVariables.size()), nullptr, 0});
}  // namespace
