// The days-left labels of the two time-locked shop items: the count of days to the unlock day, put
// into the language's wording with its plural form, at a place and width that fit the language.
// The four wordings are texts of the content; the forms are chosen here by each language's rules.
#include "game/shop/days_left.h"

#include <string>
#include <string_view>

#include "content/texts.h"
#include "runner/core/rvalue_string.h"

#include "game/base/builtins.h"

namespace {
int32_t v_x_knife = -1, g_thief_day = -1, g_sh7ad_day = -1, g_day = -1, g_lang = -1;
int32_t v_text[2] = {-1, -1}, v_text_x[2] = {-1, -1}, v_text_y[2] = {-1, -1}, v_text_scale[2] = {-1, -1};
const VhlVariableLink kVariables[] = {
    {"x_knife", &v_x_knife},         {"thief_day", &g_thief_day},     {"sh7ad_day", &g_sh7ad_day},
    {"day", &g_day},                 {"lang", &g_lang},               {"head1_text", &v_text[0]},
    {"head1_text_x", &v_text_x[0]},  {"head1_text_y", &v_text_y[0]},  {"head1_text_scale", &v_text_scale[0]},
    {"head2_text", &v_text[1]},      {"head2_text_x", &v_text_x[1]},  {"head2_text_y", &v_text_y[1]},
    {"head2_text_scale", &v_text_scale[1]}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// A language's shift of a label's anchor and its width (0: the base width of 0.8 stays).
struct Fit {
    double dx, dy, scale;
};
constexpr Fit kFits[2][14] = {
    {{-4, 0, 0}, {0, 0, 0}, {0, 0, 0.68}, {0, 0, 0.7}, {0, 0, 0.66}, {0, 0, 0}, {0, 0, 0.7}, {0, 0, 0},
     {-5, 5, 0.9}, {11, 8, 0.7}, {0, 0, 0.9}, {0, 0, 0.9}, {0, 0, 0.9}, {0, 0, 0}},
    {{-8, -10, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
     {-8, 0, 0.9}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0.9}, {0, 0, 0.9}, {0, 0, 0}}};

constexpr int kArabic = 0, kRussian = 9, kChinese = 10, kKorean = 12;

// The wording for n in a language, or empty where the language has no form for n.
std::string_view Wording(int lang, double n) {
    if (lang == kArabic) {
        if (game::Gt(n, 10)) return text::days_left_many[lang];
        if (game::Gt(n, 2) && game::Le(n, 10)) return text::days_left_few[lang];
        if (game::Eq(n, 2)) return text::days_left_two[lang];
        if (game::Eq(n, 1)) return text::days_left_one[lang];
        return {};
    }
    if (lang == kRussian) {
        if (game::Eq(n, 1)) return text::days_left_one[lang];
        for (double few : {2, 3, 4, 22, 23, 24, 32, 33, 34})
            if (game::Eq(n, few)) return text::days_left_few[lang];
        return text::days_left_many[lang];
    }
    if (lang >= kChinese && lang <= kKorean) return text::days_left_many[lang];
    if (game::Ge(n, 2)) return text::days_left_many[lang];
    if (game::Eq(n, 1)) return text::days_left_one[lang];
    return {};
}
}  // namespace

void Shop_DaysLeft(QBObjectBase* self, QBObjectBase* other, DaysLeftLabel label) {
    const int k = label == DaysLeftLabel::Thief ? 0 : 1;
    const double n = game::GReal(k == 0 ? g_thief_day : g_sh7ad_day) - game::GReal(g_day);
    const double xKnife = game::Real(self, v_x_knife);
    // Level, beside the picture to its right (the drawing aligns it left there), not across it.
    double x = k == 0 ? 386 + xKnife / 2 : 424 + xKnife, y = k == 0 ? 180 : 300, scale = 0.8;
    const double lang = game::GReal(g_lang);
    for (int language = 0; language < 14; ++language) {
        if (!game::Eq(lang, language)) continue;
        const Fit& fit = kFits[k][language];
        x += fit.dx, y += fit.dy;
        if (fit.scale > 0) scale = fit.scale;
        if (const std::string_view wording = Wording(language, n); !wording.empty()) {
            std::string line(wording);
            if (const size_t at = line.find("{n}"); at != std::string::npos) {
                LocalValue number = game::Call(b_string, self, other, {n});
                line.replace(at, 3, RValueString_Text(number.get()->str));
            }
            vhl::SetString(self, v_text[k], line.c_str());
        }
    }
    vhl::SetReal(self, v_text_x[k], x);
    vhl::SetReal(self, v_text_y[k], y);
    vhl::SetReal(self, v_text_scale[k], scale);
}
