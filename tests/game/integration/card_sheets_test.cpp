// Every upgrade card's text in every language, drawn as the card draws it: the description lines
// with the language's interface font, the price with the card's price font (the interface font in
// Arabic), after each language's description script has filled a card through the call gate. No
// letter may lack its glyph, and no Hindi line may reach the drawer unshaped: the drawer puts each code
// point's glyph at the pen, so a virama before a consonant would show as a mark instead of a conjunct.
#include <string>

#include "runner/core/rvalue_string.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {
// A virama (U+094D) followed by a Devanagari consonant (U+0915..U+0939, U+0958..U+095F): text the font
// forms into a conjunct only when shaped.
bool HasUnshapedConjunct(const std::string& line) {
    std::u32string c;
    for (size_t i = 0; i < line.size();) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + size_t(k) < line.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(line[i + size_t(k)]) & 0x3F);
        c += v;
        i += size_t(n);
    }
    for (size_t i = 0; i + 1 < c.size(); ++i)
        if (c[i] == 0x94D && ((c[i + 1] >= 0x915 && c[i + 1] <= 0x939) || (c[i + 1] >= 0x958 && c[i + 1] <= 0x95F))) return true;
    return false;
}


const char* const kScripts[14] = {"scr_read_arabic",  "scr_read_english", "scr_read_spanish",    "scr_read_french",
                                  "scr_read_portuguese", "scr_read_german", "scr_read_italian",  "scr_read_turkish",
                                  "scr_read_hindi",   "scr_read_russian", "scr_read_chinese",    "scr_read_japanese",
                                  "scr_read_korean",  "scr_read_indonesian"};
// Levels with a description, items 0 to 21: 47 keys "t_<item>_<level>"; each language's script
// writes a text for each of them and for no level past them.
constexpr int kTextLevels[22] = {3, 2, 2, 2, 3, 3, 2, 1, 1, 2, 2, 3, 2, 1, 3, 3, 2, 3, 2, 2, 2, 1};

class CardSheets : public KitchenTest {};

TEST_F(CardSheets, EveryCardInEveryLanguageDrawsWithoutAMissingGlyph) {
    K().NullDevice(true);
    K().Start();
    CInstance* card = K().Create(asset::obj_unused_144, 870, 308, -60);
    ASSERT_NE(card, nullptr);
    auto script = [&](const char* name) {
        K().Call("script_execute", {K().CallReal("asset_get_index", {name})}, card);
    };
    auto text = [&](const char* name) {
        LocalValue v = vhl::Read(card, Code_Variable_Find(name));
        return RValue_Kind(v.get()) == KIND_STRING ? std::string(RValueString_Text(v->str)) : std::string();
    };
    K().Glyphs();
    for (int lang = 0; lang < 14; ++lang) {
        K().SetGlobal("lang", lang);
        script("scr_set_font");
        const double font = K().Var(card, "font"), price = lang == 0 ? font : asset::fnt_shop_price;
        // A key the card sets before its refresh; the lines a shorter text leaves out stay empty.
        auto fill = [&](int item, int level) {
            const std::string key = "t_" + std::to_string(item) + "_" + std::to_string(level);
            vhl::SetString(card, Code_Variable_Find("t"), key.c_str());
            for (const char* line : {"line1", "line2", "line3"}) vhl::SetString(card, Code_Variable_Find(line), "");
            script(kScripts[lang]);
            return key;
        };
        std::string unshaped;
        for (int item = 0; item < 22; ++item) {
            for (int level = 1; level <= kTextLevels[item]; ++level) {
                const std::string key = fill(item, level);
                EXPECT_FALSE(text("line1").empty()) << "language " << lang << ": no text for " << key;
                K().Call("draw_set_font", {font});
                for (const char* line : {"line1", "line2", "line3"})
                    if (const std::string t = text(line); !t.empty()) {
                        K().Call("draw_text", {870, 308, t.c_str()});
                        if (lang == 8 && unshaped.empty() && HasUnshapedConjunct(t)) unshaped = key + " " + line + ": " + t;
                    }
                // The card with a price, and without (an item at its top level shows none).
                K().Call("draw_set_font", {price});
                K().Call("draw_text", {884, 420, "-1,250"});
            }
            // The table's last level is the item's last text: the script has none past it.
            fill(item, kTextLevels[item] + 1);
            EXPECT_TRUE(text("line1").empty()) << "language " << lang << ": a text past the table for item " << item;
        }
        EXPECT_EQ(unshaped, "") << "a Hindi card line is drawn unshaped";
        const std::vector<std::string> misses = K().Glyphs();
        EXPECT_TRUE(misses.empty()) << "language " << lang << ": " << misses.size() << " missing, first " << misses[0];
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
