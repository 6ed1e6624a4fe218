// The upgrade-description tables: the project's tables as the build reads them, the refusals that
// name file and key, the card-width fit, and the generated source.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_env.h"
#include "tools/content/content_files.h"
#include "tools/content/content_fonts.h"
#include "tools/content/content_texts.h"
#include "tools/content/upgrade_fit.h"
#include "tools/content/upgrade_sheets.h"
#include "tools/content/upgrade_tables.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

// The tests read the project's own tables from here and make their edits in a copy from
// CopyContent.
const fs::path kContent = VH_CONTENT_DIR;

// Binary mode keeps the bytes as stored, which the comparison after fitting depends on. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A content folder holding the project's upgrade tables, fonts and sprites, for edits.
fs::path CopyContent(const std::string& name) {
    const fs::path dir = vhtest::ScratchDir("upgrades_" + name);
    // Several cases reuse one folder name, so the last case's edited files have to go first. The
    // copies below also fail on a file that already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "texts");
    fs::copy(kContent / "texts" / "upgrades", dir / "texts" / "upgrades");
    // Only the plain files are taken here, because the upgrades folder beside them is already
    // copied.
    for (const auto& e : fs::directory_iterator(kContent / "texts"))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / "texts" / e.path().filename());
    for (const char* f : {"fonts.json", "sprites.json"}) fs::copy_file(kContent / f, dir / f);
    return dir;
}

// Changes the first occurrence only, so `from` must be long enough to pick out the intended row.
// The assertion leaves this helper, not the calling test, which then goes on with the unedited
// file.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The temporary stream is closed at the end of this statement, so the next read sees the whole
    // edit.
    std::ofstream(file, std::ios::binary) << text;
}

// `read` refuses with a message holding `where` and `reason`.
template <class Fn>
void ExpectRefusal(Fn&& read, const std::string& where, const std::string& reason) {
    // Only a ManifestError counts as a refusal. Another exception type passes through and fails
    // the test in the framework.
    try {
        read();
        ADD_FAILURE() << "accepted";
    } catch (const ManifestError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(where), std::string::npos) << what;
        EXPECT_NE(what.find(reason), std::string::npos) << what;
    }
}

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. For "é",
// stored as C3 A9, C3 is counted and A9 is not, which gives 1. The length limits of the tests
// below are in this unit, not in bytes.
size_t Chars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(UpgradeTables, TheProjectsTablesAreCompleteAndTheStandInsKnown) {
    const std::vector<UpgradeTable> tables = Upgrade_ReadTables(kContent);
    ASSERT_EQ(tables.size(), 14u);
    for (const UpgradeTable& t : tables) {
        SCOPED_TRACE(t.file);
        // Fatal, because front() and back() below need a table that is not empty.
        ASSERT_EQ(t.entries.size(), 47u);
        size_t lines = 0;
        for (const UpgradeEntry& e : t.entries) lines += e.lines.size();
        // 46 entries of two lines and a last one of three make 95.
        EXPECT_EQ(lines, 95u);
        EXPECT_EQ(t.entries.front().key, "t_0_1");
        EXPECT_EQ(t.entries.back().key, "t_21_1");
        EXPECT_FALSE(t.standIn);
    }
    // The game's text tables carry the descriptions to the fonts.
    const TextTables texts = ContentTexts_Read(kContent);
    // The text tables know English as language 1, as the file name expected below shows, while
    // Upgrade_ReadTables puts it at index 2. The two numbers cannot be exchanged.
    const auto english = ContentTexts_CodePoints(texts, 1);
    for (char c : std::string("Thats a beggar! He hasnt shown up for a while,")) EXPECT_TRUE(english.count(uint32_t(c))) << c;
    EXPECT_EQ(ContentTexts_Where(texts, 1, "t_21_1.line2"), "the text \"t_21_1.line2\" of upgrades/english.json");
}

// The fixed rows are data beside the tables (fixed_rows.json): what they say is what a table is held to.
TEST(UpgradeTables, RefusalsNameTheFileTheKeyAndTheReason) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* message;
        // `edited` is the file the case changes and `refused` the one the message must blame. They
        // differ when a fixed row moves: fixed_rows.json now asks for "Sure?", english.json still
        // says "Sure!", and so english.json is refused. A malformed fixed_rows.json is blamed
        // itself.
        const char* edited = "english.json";
        const char* refused = "english.json";
    } cases[] = {
        {"missing_key", R"(  {"key": "t_5_2", )", R"(  {"key": "t_5_x", )", "\"t_5_2\": missing or out of order"},
        {"third_line", R"("line2": "digest it. Offer your customers cola!")",
         R"("line2": "digest it. Offer your customers cola!", "line3": "More.")", "\"t_0_1\": a third line"},
        {"backslash", "it fills the cup much faster.", "it fills the cup \\\\ faster.", "\"t_0_2\": line2 holds a backslash"},
        {"quoted_row", "Sure!", "Sure.", "\"t_16_2\": line1 must read \"Sure!\""},
        {"quoted_factor", R"("key": "t_0_1", "scale1": 0.96)", R"("key": "t_0_1", "scale1": 0.95)", "\"t_0_1\": scale1 must be 0.96"},
        {"empty", "it fills the cup much faster.", "", "\"t_0_2\": line2 holds an empty line"},
        {"control", "it fills the cup much faster.", "it fills\\t the cup.", "\"t_0_2\": line2 holds a control character"},
        {"double_quote", "it fills the cup much faster.", "it fills \\\"the\\\" cup.", "\"t_0_2\": line2 holds a double quote"},
        {"beyond_bmp", "it fills the cup much faster.", "it fills \\ud83d\\ude00 the cup.", "line2 holds a character beyond the BMP"},
        {"twice", "it fills the cup much faster.", "A really good cola machine,", "\"t_0_2\": line2 repeats another line"},
        {"last_key_numbers", R"("y1": -65, "y2": -11)", R"("y1": -64, "y2": -11)", "\"t_21_1\": its numbers are"},
        {"factor_elsewhere", R"("key": "t_0_2", )", R"("key": "t_0_2", "y1": 3, )", "\"t_0_2\": only \"t_21_1\" writes \"y1\""},
        {"english_colon", "it fills the cup much faster.", "it fills the cup: faster.", "\"t_0_2\": line2: ':' is not a letter"},
        {"english_hyphen", "it fills the cup much faster.", "it fills the cup super-fast.", "\"t_0_2\": line2: a hyphen outside"},
        {"english_dish_word", "they are very good with kavrasto.", "they are very good with Kavrasto.",
         "\"t_5_1\": line2: the dish word is written in lower case"},
        {"fixed_row_moved", R"({"key": "t_16_2", "line1": "Sure!"})", R"({"key": "t_16_2", "line1": "Sure?"})",
         "\"t_16_2\": line1 must read \"Sure?\"", "fixed_rows.json"},
        {"fixed_factor_moved", R"({"key": "t_0_1", "scale1": 0.96})", R"({"key": "t_0_1", "scale1": 0.5})",
         "\"t_0_1\": scale1 must be 0.5", "fixed_rows.json"},
        {"fixed_line_as_number", R"({"key": "t_16_2", "line1": "Sure!"})", R"({"key": "t_16_2", "line1": 3})",
         "\"t_16_2\": a line is a text and a factor a number", "fixed_rows.json", "fixed_rows.json"},
        {"fixed_no_list", R"({"languages": [)", R"({"languagez": [)", "needs \"languages\", a list", "fixed_rows.json",
         "fixed_rows.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one edit from causing the refusal that another case
        // expects.
        const fs::path dir = CopyContent(c.name);
        const fs::path upgrades = dir / "texts" / "upgrades";
        Replace(upgrades / c.edited, c.from, c.to);
        // Only the English table is read, also for the cases that edit fixed_rows.json, so those
        // show that reading a table brings in the fixed rows beside it.
        ExpectRefusal([&] { Upgrade_ReadTable(upgrades / "english.json", nullptr); },
                      std::string("content: texts/upgrades/") + c.refused + ": ", c.message);
    }
}

// A stand-in (the English lines with the language's own last-key numbers) is exempt from its
// language's rules; once one line is its own, the table is checked as that language's.
TEST(UpgradeTables, AStandInIsTheEnglishWordingAndNothingElse) {
    // Builds a Russian table out of the English one: the header and the last key's numbers become
    // Russian, the lines stay English.
    const fs::path dir = CopyContent("standin");
    const fs::path russian = dir / "texts" / "upgrades" / "russian.json";
    std::string text = ReadFile(kContent / "texts" / "upgrades" / "english.json");
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {R"("language": "english", "script": "latin")", R"("language": "russian", "script": "cyrillic")"},
             {R"("y1": -65, "y2": -11, "y3": 51, "scale1": 0.76, "scale2": 0.79, "scale3": 0.74)",
              R"("y1": -63, "y2": -9, "y3": 53, "scale1": 0.73, "scale2": 0.59, "scale3": 0.65)"}})
        text.replace(text.find(from), from.size(), to);
    // Cuts the text from the "quoted" list to its end and closes the object again with an empty
    // list. This relies on "quoted" being the last member of the file.
    text.replace(text.find(R"("quoted": [)"), std::string::npos, R"("quoted": []})" "\n");
    std::ofstream(russian, std::ios::binary) << text;
    EXPECT_TRUE(Upgrade_ReadTables(dir)[11].standIn);
    // The edit is in "t_0_2", yet the refusal names "t_0_1". One changed line ends the exemption
    // for the whole table, and the empty "quoted" list then leaves the fixed scale1 of "t_0_1"
    // unquoted.
    Replace(russian, "it fills the cup much faster.", "it fills the cup faster.");
    ExpectRefusal([&] { Upgrade_ReadTables(dir); }, "upgrades/russian.json: ", "\"t_0_1\": scale1 is a fixed row");
    // A translated table quoting none of its fixed rows is refused.
    Replace(dir / "texts" / "upgrades" / "french.json", R"("t_1_2.line2", )", "");
    // russian.json in this folder is still one that gets refused, so the expected message also
    // depends on French being checked before Russian.
    ExpectRefusal([&] { Upgrade_ReadTables(dir); }, "upgrades/french.json: ", "\"t_1_2\": line2 is a fixed row");
}

// A code point none of a language font's faces has stops the font build, naming text, file and code.
TEST(UpgradeTables, AMissingGlyphNamesTheDescriptionItsFileAndTheCodePoint) {
    TextTables texts = ContentTexts_Read(kContent);
    // Works on the texts in memory, so no file is edited and the table reader's letter rules are
    // not run on the new character. Index 3 is French, and the bytes E0 BC 80 encode U+0F00.
    for (auto& [label, line] : texts.upgradeLines[3])
        if (label == "t_0_2.line2") line = "it fills the cup \xE0\xBC\x80 faster.";
    // Has to outlive `latin`, whose pointers are borrowed from this document.
    const JsonPtr fonts = ContentFile_Read(kContent / "fonts.json");
    std::vector<json_object*> latin;
    // Only the entries of the Latin font are kept, so the failure cannot come from another font.
    for (json_object* e : ContentFile_Entries(fonts.get(), kContentKinds[2]))
        if (std::string(json_object_get_string(json_object_object_get(e, "name"))) == "fnt_latin") latin.push_back(e);
    // Owned by this test, and released after the refusal has been caught.
    json_object* out = json_object_new_object();
    ExpectRefusal([&] { ContentFonts_Build(latin, texts, out); }, "fnt_latin", "the text \"t_0_2.line2\" of upgrades/french.json uses U+0F00");
    json_object_put(out);
}

// English keeps its rule at the card's width: every line of 44 characters or more is narrowed, none of
// 40 or fewer; the stored factors are what `gamedata fit` measures, so fitting changes no table.
TEST(UpgradeTables, TheCardWidthKeepsEnglishItsFactorsAndTheTablesAreFitted) {
    const double w = Upgrade_CardTextWidth(kContent);
    const UpgradeTable english = Upgrade_ReadTables(kContent)[2];
    // Runs parallel to the table: widths[i][n] belongs to line n of entry i, counted from 0.
    const auto widths = Upgrade_MeasureLines(kContent, english);
    // The last entry is left out: it has three lines and its own scale numbers.
    for (size_t i = 0; i + 1 < english.entries.size(); ++i)
        for (size_t n = 0; n < 2; ++n) {
            const std::string& line = english.entries[i].lines[n];
            const double factor = Upgrade_Factor(widths[i][n], w);
            // Lines of 41 to 43 characters pass with either result, since there the count alone
            // does not settle whether a line is too wide.
            if (Chars(line) >= 44) {
                EXPECT_LT(factor, 1) << line;
            } else if (Chars(line) <= 40) {
                // Exactly 1, so a short line is neither narrowed nor stretched to fill the card.
                EXPECT_EQ(factor, 1) << line;
            }
        }
    // The quoted factors come out of the width within 0.01; .86 of "t_19_1" line 2 is the exception
    // (Noto Sans sets it wider against "t_17_3" line 1 than the factors allow: .88).
    struct Quoted {
        const char* key;
        // Counted from 0, so 1 stands for the table's line2 and scale2.
        size_t line;
        // `factor` is the quoted value and `measured` what Upgrade_Factor returns for the same
        // line. They may differ, as with .9 and .91 for "t_4_3".
        double factor, measured;
    } quoted[] = {{"t_0_1", 0, .96, .96},  {"t_4_3", 1, .9, .91},   {"t_17_3", 0, .95, .95},
                  {"t_19_1", 0, .91, .91}, {"t_19_1", 1, .86, .88}, {"t_19_2", 0, .9, .91}};
    for (const Quoted& q : quoted) {
        SCOPED_TRACE(q.key);
        size_t i = 0;
        while (english.entries[i].key != q.key) ++i;
        // The comparison leaves room for floating-point rounding only, so the function has to
        // return the two-decimal value itself and not merely something near it.
        EXPECT_DOUBLE_EQ(Upgrade_Factor(widths[i][q.line], w), q.measured);
        // The quoted factor has to fit the card too. It may be smaller than the measured one,
        // which makes the line a little narrower than it needs to be, but not so large that the
        // line passes the edge.
        EXPECT_LE(widths[i][q.line] * q.factor, w);
    }
    // Fitting writes into the folder it is given, hence the copy.
    const fs::path dir = CopyContent("fit");
    Upgrade_Fit(dir);
    for (const UpgradeLanguage& l : kUpgradeLanguageList) {
        const std::string file = std::string("texts/upgrades/") + l.name + ".json";
        // Compares bytes, so a change of spacing or number format by the fitter fails as well as a
        // changed factor.
        EXPECT_EQ(ReadFile(dir / file), ReadFile(kContent / file)) << file << " is not as `gamedata fit` writes it";
    }
    // A line wider than the card after its factor stops the build.
    Replace(dir / "texts" / "upgrades" / "english.json", R"("key": "t_2_1", "scale2": 0.98)", R"("key": "t_2_1", "scale2": 0.99)");
    // Going from 0.98 to 0.99 is the smallest step a two-decimal factor can take, so the check has
    // no slack of even one hundredth.
    ExpectRefusal([&] { Upgrade_CheckFit(dir, Upgrade_ReadTables(dir)); }, "upgrades/english.json: ", "\"t_2_1\": line2 is");
}

// The translated tables' own marks: a refusal names the file and the key.
TEST(UpgradeTables, EachLanguageKeepsItsMarks) {
    // Each case breaks one rule in a single line of the project's table. Some of the edits look
    // almost like the original: U+FE8D is a presentation form of alef, U+FF0C is the full-width
    // comma, and U+095B is a composed letter that NFC always splits in two. The Chinese and
    // Japanese lines start with two spaces that belong to the stored text, and one case removes
    // them.
    struct Case {
        const char* language;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"french", R"(  {"key": "t_5_2", )", R"(  {"key": "t_5_x", )", "\"t_5_2\": missing or out of order"},
        {"french", "voulez-vous?", "voulez-vous ?", "\"t_16_2\": line2: a space before \"?\""},
        {"french", "d'une simple pression.", "d’une simple pression.", "\"t_0_3\": line2: '’' is not a letter"},
        {"french", "remplit le gobelet plus vite.", "remplit le gobelet: plus vite.", "\"t_0_2\": line2: ':' is not"},
        {"spanish", "¡perfecto para este calor!", "¡perfecto para este calor", "\"t_8_1\": a \"¡\" never closed"},
        {"spanish", "¡Qué vista tan hermosa!", "Qué vista tan hermosa!", "\"t_1_2\": a \"!\" without its opening mark"},
        {"spanish", "y pasan directo a la freidora.", "y pasan directo-a la freidora.", "\"t_3_2\": line2: '-' is not"},
        {"german", "den Becher schneller füllt.", "den Becher schneller füllt, 2x.", "\"t_0_2\": line2: '2' is not"},
        {"italian", "riempie il bicchiere più in fretta.", "riempie il bicchiere più-in fretta.", "\"t_0_2\": line2: '-' is not"},
        {"indonesian", "mengisi cangkir lebih cepat.", "mengisi cangkir lebih cepát.", "\"t_0_2\": line2: 'á' is beyond ASCII"},
        {"turkish", "çok iyi bir kola makinesi.", "çok iyi bir kola' makinesi.", "\"t_0_2\": line2: an apostrophe that sets off no suffix"},
        {"portuguese", "que enche o copo mais rápido.", "que enche o copo mais rápido. ", "\"t_0_2\": line2: ends with a space"},
        {"arabic", "بتعبي الكاسة أسرع.", "بتعبي الكاسة \uFE8Dسرع.", "\"t_0_2\": line2: 'ﺍ' is not an Arabic letter"},
        {"arabic", "بتعبي الكاسة أسرع.", "بتعبي الكاسة أسرع 12.", "\"t_0_2\": line2: a number of two or more digits"},
        {"hindi", "जो कप को और तेज़ी से भरती है।", "जो कप को और \u095Bी से भरती है।", "\"t_0_2\": line2 holds a line not in NFC"},
        {"hindi", "जो कप को और तेज़ी से भरती है।", "जो कप को और तेज़ी से भरती है.", "\"t_0_2\": line2: '.' is not stored"},
        {"chinese", "  它能更快地装满杯子。", "  它能更快地,装满杯子。", "\"t_0_2\": line2: ',' is neither"},
        {"chinese", "  它能更快地装满杯子。", "它能更快地装满杯子。", "\"t_0_2\": line2: begins with 0 spaces, not 2"},
        {"japanese", "  カップをもっと早く満たします。", "  カップを\uFF0Cもっと早く満たします。", "\"t_0_2\": line2: '，' is neither"},
        {"japanese", "  カップをもっと早く満たします。", "  カップを2つ満たします。", "\"t_0_2\": line2: a digit in a line that counts nothing"},
        {"korean", "아주 좋은 콜라 기계입니다.", "아주 좋은 콜라 기계입니다 .", "\"t_0_2\": line2: a mark not straight after its word"},
        {"russian", "он наполняет стакан быстрее.", "он наполняет стакан faster.", "\"t_0_2\": line2: 'f' is not a Cyrillic letter"},
    };
    for (const Case& c : cases) {
        // Traced by message, because one language has several cases.
        SCOPED_TRACE(c.message);
        // Cases of one language share this folder name; CopyContent empties it, so each starts
        // from the unedited table.
        const fs::path dir = CopyContent(std::string("marks_") + c.language);
        const fs::path file = dir / "texts" / "upgrades" / (std::string(c.language) + ".json");
        Replace(file, c.from, c.to);
        // Reads all the tables, not just the edited one, so the refusal has to single out the
        // right file.
        ExpectRefusal([&] { Upgrade_ReadTables(dir); }, std::string("texts/upgrades/") + c.language + ".json: ", c.message);
    }
}

// Long lines of the translations are narrowed and short ones never; the fixed factors stay.
TEST(UpgradeTables, TranslatedLinesAreNarrowedOnlyWhereLong) {
    for (const UpgradeTable& t : Upgrade_ReadTables(kContent)) {
        if (t.standIn || kUpgradeLanguageList[size_t(t.language)].script != std::string("latin")) continue;
        SCOPED_TRACE(t.file);
        for (const UpgradeEntry& e : t.entries) {
            // Its numbers include scales of their own for three lines, which the length limits do
            // not govern.
            if (e.key == "t_21_1") continue;
            for (size_t n = 0; n < 2; ++n) {
                bool narrowed = false;
                // A line is narrowed when its entry stores a factor for it: n counts from 0 and
                // the names from 1, so the first line looks for "scale1". A line without one keeps
                // its full width.
                for (const auto& [name, value] : e.numbers) narrowed |= name == "scale" + std::to_string(n + 1);
                // Lines of 31 to 53 characters may go either way, depending on their letters.
                if (Chars(e.lines[n]) >= 54) {
                    EXPECT_TRUE(narrowed) << e.lines[n];
                } else if (Chars(e.lines[n]) <= 30) {
                    EXPECT_FALSE(narrowed) << e.lines[n];
                }
            }
        }
    }
}

TEST(UpgradeTables, TheGeneratedSourceListsLiteralsInScriptOrderAndRepeats) {
    // Two separate reads and builds must give the same text, so the output may not depend on
    // addresses or on the order of an unordered container.
    const std::string a = Upgrade_Source(Upgrade_ReadTables(kContent)), b = Upgrade_Source(Upgrade_ReadTables(kContent));
    EXPECT_EQ(a, b);
    const size_t english = a.find("kLiterals_english[] = {\n");
    ASSERT_NE(english, std::string::npos);
    // A key is followed by its lines and then by the next key. This order fixes the positions that
    // the rows checked below refer to.
    const std::string first = "    \"t_0_1\",\n    \"After eating kavrasto, people need a drink to\",\n"
                              "    \"digest it. Offer your customers cola!\",\n    \"t_0_2\",\n";
    // 24 is the length of the searched text, line break included, so the comparison starts at the
    // first literal.
    EXPECT_EQ(a.substr(english + 24, first.size()), first);
    // The last number of a row is a position in the literal list: 0 is "t_0_1", 1 its first line
    // and 2 its second. The scale row has no literal and carries -1, with its factor in the
    // middle.
    EXPECT_NE(a.find("{kScale1, 0.96, -1},\n    {kLine1, 0, 1},\n    {kLine2, 0, 2},"), std::string::npos);
    EXPECT_LT(a.find("kTable_arabic ="), a.find("kTable_chinese ="));
    EXPECT_LT(a.find("kTable_spanish ="), a.find("kTable_turkish ="));
}

}  // namespace

namespace {
// Every card of every language, with its price and without, for review by people who read it
// (build/card-sheets/<language>/<key>.png).
TEST(UpgradeTables, CardSheetsShowEveryCardOfEveryLanguage) {
    // Goes beside the scratch folder and not into it, where the sheets are easy to find after the
    // run.
    const fs::path out = fs::path(VH_TEST_SCRATCH_DIR).parent_path() / "card-sheets";
    Upgrade_WriteCardSheets(kContent, out);
    for (const UpgradeLanguage& l : kUpgradeLanguageList)
        for (const std::string& key : Upgrade_Keys()) {
            const fs::path png = out / l.name / (key + ".png");
            // Fatal, because file_size throws for a file that does not exist.
            ASSERT_TRUE(fs::exists(png)) << png;
            // A floor on the size catches an almost empty picture. What the card looks like is
            // left to the people who read the sheets.
            EXPECT_GT(fs::file_size(png), 1000u) << png;
        }
}
}  // namespace
}  // namespace VH_UNITY_ID
