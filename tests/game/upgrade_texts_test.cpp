// The shop card's upgrade descriptions: each language's script called on a card as the card calls it
// (directly, the card as self, after setting `t`), the text constants it shares with the card, and
// the global script that names it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/upgrade_texts/text_constants.h"
#include "game/upgrade_texts/upgrade_scripts.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/stack_trace.h"
#include "runner/core/variable_names.h"
#include "tools/content/content_texts.h"
#include "tests/game/kitchen_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using Script = decltype(&vhl_Script_scr_read_english);

// Members are addressed by number, so each name used in a check is turned into its variable id
// first.
int32_t Id(const char* name) { return Code_Variable_Find(name); }

// A card object that notes each write: the variable, the running trace frame's name and line.
class RecordingCard : public QBObjectBase {
public:
    // The names are copied into strings, so a note stays valid after the script's trace frame is
    // gone. With no frame running, the name is empty and the line is -1.
    struct Write {
        std::string variable, frame;
        int line;
    };
    std::vector<Write> writes;
    RValue* GetOwnVar(int id) override {
        // The note is taken before the cell is handed out, while the trace line is still that of
        // the statement asking for it. Any other use of GetOwnVar on this card is noted too,
        // including the fixture's own reads through Cell.
        writes.push_back({Variable_NameOf(id), Core_State().exec.stackTrace ? Core_State().exec.stackTrace->name : "", Core_State().exec.stackTrace ? Core_State().exec.stackTrace->line : -1});
        return QBObjectBase::GetOwnVar(id);
    }
};

// Runs a language script straight on an object instead of through the shop. SetKey puts the
// upgrade key in `t`, Call runs the script, and Text, Real and Unset read back what it left on the
// card. ExpectRow joins these steps for one table row. Nothing clears a card between calls, so a
// test that reuses one has to reset whatever it wants to see written.
class UpgradeTexts : public KitchenTest {
protected:
    // A bare instance in the kitchen stands for the card.
    CInstance* Card() {
        K().NullDevice(true);
        // The game has to be running before an instance can be created, so each test calls Card
        // once and makes further cards with Create.
        K().Start();
        CInstance* i = K().Create(asset::obj_unused_144, 0, 0, 0);
        EXPECT_NE(i, nullptr);
        return i;
    }
    static void SetKey(QBObjectBase* card, const char* key) { vhl::SetString(card, Id("t"), key); }
    static void Call(Script script, QBObjectBase* card) {
        RValue result;
        // The result starts as the number 1, so finding it undefined afterwards shows that the
        // script set it itself.
        result.i64 = 1, result.kind = KIND_NUMBER;
        script(card, card, &result, 0, nullptr);
        EXPECT_EQ(result.kind, KIND_UNDEFINED);
    }
    // A member that was never written comes back as a cell of kind KIND_UNSET, which is what Unset
    // tests for.
    static RValue* Cell(QBObjectBase* card, const char* name) { return card->GetOwnVar(Id(name)); }
    static std::string Text(QBObjectBase* card, const char* name) {
        const RValue* v = Cell(card, name);
        // A cell of another kind gives a marker text, so a missing line shows up in the failure
        // message and is not read as a string.
        return RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : "<not a string>";
    }
    static double Real(QBObjectBase* card, const char* name) { return RValue_ToReal(Cell(card, name)); }
    static bool Unset(QBObjectBase* card, const char* name) { return RValue_Kind(Cell(card, name)) == KIND_UNSET; }
    // A key's row through a script on the card: its factors (1: left as the card set them) and lines.
    struct Row {
        Script script;
        const char* key;
        double scale1, scale2;  // < 0: not checked (measured, not fixed)
        const char* line1;      // null: not checked
        const char* line2;
    };
    void ExpectRow(CInstance* card, const Row& r) {
        SCOPED_TRACE(r.key);
        SetKey(card, r.key);
        // Both factors go back to 1 because a script writes only those its row changes. On a
        // shared card, "t_16_2" after "t_19_1" would otherwise still show .91 and .86 where 1 and
        // 1 are expected.
        K().SetVar(card, "scale1", 1);
        K().SetVar(card, "scale2", 1);
        Call(r.script, card);
        // The sign of scale1 decides for both factors: the Russian "t_9_2" has -1 and is checked
        // for its texts only.
        if (r.scale1 >= 0) {
            EXPECT_EQ(Real(card, "scale1"), r.scale1);
            EXPECT_EQ(Real(card, "scale2"), r.scale2);
        }
        if (r.line1) {
            EXPECT_EQ(Text(card, "line1"), r.line1);
        }
        if (r.line2) {
            EXPECT_EQ(Text(card, "line2"), r.line2);
        }
    }
    // The own members the card gained, in the order they were first written.
    static std::vector<std::string> Members(QBObjectBase* card) {
        std::vector<std::string> out;
        // Writing a member again does not move it, so the list keeps the order of first writes,
        // with `t` in front when the key was set first.
        card->ForEachMember([&](int id, RValue*) { out.push_back(Variable_NameOf(id)); });
        return out;
    }
};

TEST_F(UpgradeTexts, TheLastKeyWritesEachLanguagesLayoutInOrder) {
    struct Case {
        const char* language;
        Script script;
        // In every row y2 is y1 + 54 and y3 is y2 + 62, as in -65, -11, 51 or -58, -4, 58. The
        // languages differ in where this block starts and in the factors.
        double y1, y2, y3, scale1, scale2, scale3;  // scale1 < 0: not written
    } cases[] = {
        {"arabic", vhl_Script_scr_read_arabic, -58, -4, 58, -1, .84, 1},
        {"chinese", vhl_Script_scr_read_chinese, -64, -10, 52, 1, .91, .82},
        {"english", vhl_Script_scr_read_english, -65, -11, 51, .76, .79, .74},
        {"french", vhl_Script_scr_read_french, -65, -11, 51, .7, .64, .66},
        {"german", vhl_Script_scr_read_german, -65, -11, 51, .76, .64, .57},
        {"hindi", vhl_Script_scr_read_hindi, -58, -4, 58, .91, .76, .74},
        {"indonesian", vhl_Script_scr_read_indonesian, -65, -11, 51, .7, .65, .6},
        {"italian", vhl_Script_scr_read_italian, -65, -11, 51, .69, .65, .65},
        {"japanese", vhl_Script_scr_read_japanese, -65, -11, 51, .86, .62, .74},
        {"korean", vhl_Script_scr_read_korean, -64, -10, 52, .9, .75, .8},
        {"portuguese", vhl_Script_scr_read_portuguese, -65, -11, 51, .76, .63, .75},
        {"russian", vhl_Script_scr_read_russian, -63, -9, 53, .73, .59, .65},
        {"spanish", vhl_Script_scr_read_spanish, -65, -11, 51, .83, .69, .82},
        {"turkish", vhl_Script_scr_read_turkish, -63, -9, 53, .85, .69, .71},
    };
    // Called only to start the game; each language below gets a card of its own.
    Card();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // A new card per language is needed because members left by an earlier script would hide a
        // write that is missing and would fix the order.
        CInstance* card = K().Create(asset::obj_unused_144, 0, 0, 0);
        SetKey(card, "t_21_1");
        Call(c.script, card);
        std::vector<std::string> order = {"t", "y1", "y2", "y3", "scale1", "scale2", "scale3", "line1", "line2", "line3"};
        // Index 4 is "scale1", after "t" and the three heights. Arabic does not write it, so nine
        // names remain.
        if (c.scale1 < 0) order.erase(order.begin() + 4);
        // The order is compared before the single values, since those are read through GetOwnVar
        // on the same card.
        EXPECT_EQ(Members(card), order);
        EXPECT_EQ(Real(card, "y1"), c.y1);
        EXPECT_EQ(Real(card, "y2"), c.y2);
        EXPECT_EQ(Real(card, "y3"), c.y3);
        if (c.scale1 >= 0) {
            EXPECT_EQ(Real(card, "scale1"), c.scale1);
        } else {
            EXPECT_TRUE(Unset(card, "scale1"));
        }
        EXPECT_EQ(Real(card, "scale2"), c.scale2);
        EXPECT_EQ(Real(card, "scale3"), c.scale3);
        EXPECT_FALSE(Text(card, "line3").empty());
    }
    // The loop only asks that the third line is not empty; the English wording is checked in full
    // on one more new card.
    CInstance* card = K().Create(asset::obj_unused_144, 0, 0, 0);
    SetKey(card, "t_21_1");
    Call(vhl_Script_scr_read_english, card);
    EXPECT_EQ(Text(card, "line1"), "My dream is for the game to achieve massive success! ");
    EXPECT_EQ(Text(card, "line2"), "Ask your favorite YouTuber to try Dunmarrow.");
    EXPECT_EQ(Text(card, "line3"), "With your support, we can achieve this dream together!");
}

TEST_F(UpgradeTexts, EnglishRowsKeepTheirWordingAndFactors) {
    const Script english = vhl_Script_scr_read_english;
    const Row rows[] = {
        {english, "t_0_1", .96, 1, nullptr, nullptr},
        {english, "t_17_3", .95, 1, "When customers pay, coins are automatically", " collected, no worries about the thief."},
        {english, "t_19_1", .91, .86, "Thats a beggar! He hasnt shown up for a while,", "but he disappears occasionally and then returns."},
        {english, "t_16_2", 1, 1, "Sure!", "How many Basbousas do you want?"},
        {english, "t_4_2", 1, 1, nullptr, "and the best part is! it doesn't burn it."},
        {english, "t_17_2", 1, 1, "An alarm detects the thief,", "You can knock him down with one hit!"},
    };
    CInstance* card = Card();
    for (const Row& r : rows) ExpectRow(card, r);
    // Every key of the table gives two lines of its own.
    std::vector<std::string> seen;
    // This tries 63 keys, of which 46 have a text. The loop stops at 20, which leaves out
    // "t_21_1", the key that also writes a third line.
    for (int u = 0; u <= 20; ++u)
        for (int l = 1; l <= 3; ++l) {
            const std::string key = "t_" + std::to_string(u) + "_" + std::to_string(l);
            // The marker tells a key without a text from one that has it: a script that finds no
            // row leaves "none" standing, even though the previous key's second line is still on
            // the card.
            vhl::SetString(card, Id("line1"), "none");
            SetKey(card, key.c_str());
            Call(vhl_Script_scr_read_english, card);
            if (Text(card, "line1") != "none") seen.push_back(Text(card, "line1") + "|" + Text(card, "line2"));
        }
    EXPECT_EQ(seen.size(), 46u);
    // No key up to 20 may touch line3, and this card has been through all of them.
    EXPECT_TRUE(Unset(card, "line3"));
}

// A Hindi line as the content build stores it (shaped), line n (0-based) of the key.
const std::string& HindiStored(const char* key, size_t n) {
    // The tables are read once and kept until the process ends. The rows below store a plain
    // pointer into them, which would dangle if the tables were local to the call.
    static const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    static const std::string none;
    for (const UpgradeTable& t : texts.upgrades)
        if (kUpgradeLanguageList[size_t(t.language)].code == 8)
            for (const UpgradeEntry& e : t.entries)
                if (e.key == key) return e.stored.at(n);
    // A key that is not found gives an empty string and not a null pointer, so ExpectRow still
    // compares the line instead of skipping it.
    return none;
}

TEST_F(UpgradeTexts, TranslationsKeepTheirFixedRowsAndFactors) {
    // The rows mix languages on one card. Where a text is null only the factors are pinned, and a
    // row with 1 and 1 says that the script leaves both factors alone.
    const Row rows[] = {
        {vhl_Script_scr_read_french, "t_2_1", .85, .82, nullptr, "de terre? Prends celle-ci, tu ne le regretteras pas."},
        {vhl_Script_scr_read_german, "t_11_1", .95, .75, "Nachdem du deinen ersten Cola-Automaten", nullptr},
        {vhl_Script_scr_read_indonesian, "t_6_2", .73, .73, nullptr, nullptr},
        {vhl_Script_scr_read_italian, "t_4_3", .78, .89, "Una griglia fantastica! È utile per lavorare in fretta,", nullptr},
        {vhl_Script_scr_read_portuguese, "t_11_3", .87, .78, nullptr, nullptr},
        {vhl_Script_scr_read_spanish, "t_6_1", .97, .83, "¡Un poco de melaza de granada dentro del", nullptr},
        {vhl_Script_scr_read_turkish, "t_13_1", .91, .75, "Çalışanınızı eğitime gönderin, böylece neye", nullptr},
        {vhl_Script_scr_read_french, "t_16_2", 1, 1, "Bien sûr,", nullptr},
        {vhl_Script_scr_read_german, "t_16_2", 1, 1, "Sicher,", nullptr},
        {vhl_Script_scr_read_indonesian, "t_16_2", 1, .91, "Tentu,", nullptr},
        {vhl_Script_scr_read_italian, "t_16_2", 1, 1, "Certo,", nullptr},
        {vhl_Script_scr_read_portuguese, "t_16_2", 1, 1, "Claro,", nullptr},
        {vhl_Script_scr_read_spanish, "t_16_2", 1, 1, "Claro,", nullptr},
        {vhl_Script_scr_read_turkish, "t_16_2", 1, 1, "Tabii,", nullptr},
        // Arabic as stored: joined and in drawing order.
        {vhl_Script_scr_read_arabic, "t_10_1", .9, 1, nullptr, "!تاﻮﻄﺧ 3 لﺪﺑ ﻦﻴﺗﻮﻄﺨﺑ"},
        {vhl_Script_scr_read_arabic, "t_3_1", 1, 1, "ﻒﻴﻛ ﻚﻤﻠﻌﺑ !رﻮﻄﺘﺗ مزﻻ ﺖﻧإ", nullptr},
        {vhl_Script_scr_read_chinese, "t_2_1", .92, 1, "你的炸薯条机炸土豆花费太长时间了吗？", nullptr},
        {vhl_Script_scr_read_chinese, "t_17_2", 1, 1, "警报检测到小偷", " 你可以一击将他击倒！"},
        {vhl_Script_scr_read_hindi, "t_19_1", .77, .82, nullptr, nullptr},
        {vhl_Script_scr_read_hindi, "t_13_1", .84, .8, nullptr, nullptr},
        // Hindi as stored: the shaped glyphs of "इस गर्मी में बहुत स्वादिष्ट।" (the content build's own).
        {vhl_Script_scr_read_hindi, "t_8_1", 1, 1, nullptr, HindiStored("t_8_1", 1).c_str()},
        {vhl_Script_scr_read_japanese, "t_2_1", .85, .87, nullptr, "  いですか？このフライヤーを使えば後悔はしません。"},
        {vhl_Script_scr_read_japanese, "t_10_1", 1, 1, nullptr, "  3ステップではなく2ステップで。"},
        {vhl_Script_scr_read_japanese, "t_16_2", 1, 1, "  もちろん、", nullptr},
        {vhl_Script_scr_read_korean, "t_13_1", 1, 1, "귀하의 필요를 알고 자동으로 채울", "수 있도록 근로자를 교육에 보내세요."},
        {vhl_Script_scr_read_korean, "t_19_2", .88, .94, nullptr, nullptr},
        {vhl_Script_scr_read_russian, "t_0_1", .92, .73, nullptr, nullptr},
        {vhl_Script_scr_read_russian, "t_5_3", .92, .73, nullptr, nullptr},
        {vhl_Script_scr_read_russian, "t_9_2", -1, -1, "Забудьте о том, чтобы оборачивать бумагу вокруг ",
         "сэндвича, это устройство сделает это автоматически."},
    };
    CInstance* card = Card();
    for (const Row& r : rows) ExpectRow(card, r);
    // Lengths are UTF-8 byte counts with the constant bit.
    const struct {
        Script script;
        const char* key;
        uint32_t bytes;
    } lengths[] = {{vhl_Script_scr_read_german, "t_2_1", 47}, {vhl_Script_scr_read_turkish, "t_13_1", 52},
                   {vhl_Script_scr_read_hindi, "t_16_2", 19}};
    // The Turkish line has 43 characters, nine of them two bytes long in UTF-8, which makes 52. A
    // count of characters would fail here.
    for (const auto& l : lengths) {
        SetKey(card, l.key);
        Call(l.script, card);
        EXPECT_EQ(Cell(card, "line1")->str->length, STRING_CONST_BIT | l.bytes) << l.key;
    }
    // The Arabic worked row, code point by code point.
    SetKey(card, "t_1_2");
    Call(vhl_Script_scr_read_arabic, card);
    // The full stop U+002E comes first because the line is stored in drawing order, from left to
    // right. Escapes keep the comparison independent of how an editor lays out Arabic.
    EXPECT_EQ(Text(card, "line2"), "\u002E\uFE94\u0651\uFE92\u0650\uFEDC\uFEDF\u0627\u0020\uFEF0\uFEE0\uFE92\uFE97\u0020\uFE8E"
                                   "\uFEE3\u0020\u064A\u0623");
    // The Spanish and the Portuguese "Claro," are two constants: one card's reference moves one count.
    SetKey(card, "t_16_2");
    Call(vhl_Script_scr_read_portuguese, card);
    // The bare pointer stays valid after the next call takes the line off the card, because the
    // table of constants keeps a reference of its own.
    const RValueString* portuguese = Cell(card, "line1")->str;
    Call(vhl_Script_scr_read_spanish, card);
    const RValueString* spanish = Cell(card, "line1")->str;
    EXPECT_NE(spanish, portuguese);
    // The second call replaced the line, so the Portuguese record is back to the table's single
    // reference while the Spanish one has the table's and the card's.
    EXPECT_EQ(portuguese->refCount.load(), 1);
    EXPECT_EQ(spanish->refCount.load(), 2);
}

TEST_F(UpgradeTexts, WhatIsNoKeyWritesNothing) {
    CInstance* card = Card();
    vhl::SetString(card, Id("line1"), "before");
    const int32_t t = Id("t");
    // Compares the member list as well as the text, so a script that added a factor or a height
    // for an unknown key would be caught even with line1 intact.
    auto writesNothing = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::vector<std::string> before = Members(card);
        Call(vhl_Script_scr_read_english, card);
        EXPECT_EQ(Text(card, "line1"), "before");
        EXPECT_EQ(Members(card), before);
    };
    // Reading a `t` never set makes it, unset, and nothing else.
    Call(vhl_Script_scr_read_english, card);
    EXPECT_EQ(Members(card), (std::vector<std::string>{"line1", "t"}));
    EXPECT_TRUE(Unset(card, "t"));
    writesNothing("t unset");
    // Each key misses the table in its own way: a capital letter, a trailing space, an item past
    // the last, a level the item does not have, no level, no text at all. The match has to be
    // exact, with no trimming or case folding.
    for (const char* key : {"T_0_1", "t_0_1 ", "t_22_1", "t_3_3", "t_0_", ""}) {
        vhl::SetString(card, t, key);
        writesNothing(key);
    }
    // A `t` that is not a string must be passed over without being converted to text or raising an
    // error.
    vhl::SetReal(card, t, 0);
    writesNothing("the number 0");
    LocalValue undefined;
    // Undefined is a kind of its own, apart from the unset `t` tried earlier, so it gets its own
    // run.
    undefined.get()->i64 = 0, undefined.get()->kind = KIND_UNDEFINED;
    vhl::Set(card, t, *undefined.get());
    writesNothing("undefined");
}

TEST_F(UpgradeTexts, LinesShareTheConstantsRecordsAndCountsStayBalanced) {
    CInstance* card = Card();
    const RValue* all = upgrade_texts::AllConstants();
    // Takes the reference count of every constant in table order, so two snapshots can be compared
    // entry by entry.
    auto counts = [&] {
        std::vector<int32_t> c;
        for (int i = 0; i < upgrade_texts::ConstantCount(); ++i) c.push_back(all[i].str->refCount.load());
        return c;
    };
    vhl::SetString(card, Id("line1"), "old text");
    const LocalValue old(*Cell(card, "line1"));  // held here as well, so the card's release is seen
    ASSERT_EQ(old.get()->str->refCount.load(), 2);
    // Taken before the key is set and the script runs, so any difference afterwards comes from the
    // lines on the card.
    const std::vector<int32_t> before = counts();
    SetKey(card, "t_16_2");
    Call(vhl_Script_scr_read_english, card);
    EXPECT_EQ(old.get()->str->refCount.load(), 1) << "the replaced string keeps the card's reference";
    // The card holds the constants' own records: one more count each, keys untouched.
    std::vector<int32_t> after = counts();
    int raised = 0;
    for (int i = 0; i < upgrade_texts::ConstantCount(); ++i) {
        // Compares the records and not their texts, since two constants may hold equal text, and a
        // copy of the string on the card would match none of them.
        const bool held = all[i].str == Cell(card, "line1")->str || all[i].str == Cell(card, "line2")->str;
        EXPECT_EQ(after[size_t(i)], before[size_t(i)] + (held ? 1 : 0)) << RValueString_Text(all[i].str);
        raised += held;
    }
    EXPECT_EQ(raised, 2);
    const RValueString* sure = Cell(card, "line1")->str;
    // "Sure!" is five bytes, and the constant bit is kept in the same field as the length.
    EXPECT_EQ(sure->length, STRING_CONST_BIT | 5u);
    EXPECT_EQ(Cell(card, "line1")->flags, 0u);
    // The same key again leaves every count where the first call left it.
    Call(vhl_Script_scr_read_english, card);
    // The second run replaces each line with the same record, so the reference given up and the
    // one taken must cancel out.
    EXPECT_EQ(counts(), after);
    // Destroying the card gives its references back and frees no text.
    const char* text = sure->text;
    K().Call("instance_destroy", {double(card->id)});
    K().Step();
    K().Mem();
    EXPECT_EQ(counts(), before);
    EXPECT_STREQ(text, "Sure!");
}

TEST_F(UpgradeTexts, ALineStillShownOutlivesItsConstantsRelease) {
    CInstance* card = Card();
    SetKey(card, "t_16_2");
    Call(vhl_Script_scr_read_english, card);
    // The copy takes a reference of its own and stands for a line that is still in use elsewhere
    // when the constants go.
    LocalValue held(*Cell(card, "line1"));
    const RValueString* record = held.get()->str;
    // Removing the card first leaves just two owners, so the drop from 2 to 1 below can only be
    // the table's.
    K().Call("instance_destroy", {double(card->id)});
    K().Step();
    K().Mem();
    ASSERT_EQ(record->refCount.load(), 2);  // the constant's own and the held copy
    upgrade_texts::ReleaseConstants();
    EXPECT_EQ(record->refCount.load(), 1);
    EXPECT_STREQ(RValueString_Text(record), "Sure!");
    // A released entry loses its record but keeps its string kind, so the kind alone does not tell
    // whether the constants are built.
    EXPECT_EQ(upgrade_texts::AllConstants()[0].str, nullptr);
    EXPECT_EQ(upgrade_texts::AllConstants()[0].kind, KIND_STRING);
    // The table has to be filled again before anything else uses it, because its first entry now
    // has no record.
    upgrade_texts::BuildConstants();
}

TEST_F(UpgradeTexts, TheScriptIsNamedInTheGlobalObjectAndInItsTraceFrame) {
    Card();
    LocalValue method = K().GlobalValue("scr_read_english");
    ASSERT_EQ(RValue_Kind(method.get()), KIND_OBJECT);
    LocalValue bound = K().Call("method_get_self", {method});
    EXPECT_EQ(RValue_Kind(bound.get()), KIND_OBJECT);
    // The method is bound to the global object, although the tests above pass the card as self
    // when they call the script directly.
    EXPECT_EQ(bound.get()->obj, vhl::Global());

    // Trace lines: a key's case line on its writes; the last key's statement, numbers and lines.
    struct Case {
        Script script;
        const char* key;
        const char* frame;
        std::vector<int> lines;
    } cases[] = {
        {vhl_Script_scr_read_english, "t_0_1", "vhl_Script_scr_read_english", {4, 4, 4}},
        {vhl_Script_scr_read_english, "t_20_2", "vhl_Script_scr_read_english", {69, 69}},
        {vhl_Script_scr_read_english, "t_21_1", "vhl_Script_scr_read_english", {73, 73, 73, 73, 73, 73, 74, 75, 76}},
        {vhl_Script_scr_read_indonesian, "t_1_2", "vhl_Script_scr_read_indonesian", {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // This card is a plain object outside the game's instances, so the test has to delete it
        // itself.
        auto* card = new RecordingCard;
        vhl::SetString(card, Id("t"), c.key);
        // Setting `t` may itself be noted, so the list is emptied to leave only what the script
        // writes.
        card->writes.clear();
        Call(c.script, card);
        std::vector<int> lines;
        for (const RecordingCard::Write& w : card->writes) {
            EXPECT_EQ(w.frame, c.frame);
            lines.push_back(w.line);
        }
        EXPECT_EQ(lines, c.lines);
        delete card;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
