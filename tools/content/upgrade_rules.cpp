#include "tools/content/upgrade_rules.h"

#include <iconv.h>
#include <utf8proc.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/content/arabic_shaping.h"
#include "tools/content/upgrade_tables.h"

namespace {
// A line's rule; `quoted` lines are fixed byte for byte elsewhere and may carry their spaces.
using Rule = std::string (*)(const std::string& key, int line, const std::string& text, bool quoted);

std::string Encode(char32_t c) {
    utf8proc_uint8_t buf[4];
    return std::string(reinterpret_cast<char*>(buf), size_t(utf8proc_encode_char(utf8proc_int32_t(c), buf)));
}

bool IsLetter(char32_t c) {
    const utf8proc_category_t k = utf8proc_category(utf8proc_int32_t(c));
    return k >= UTF8PROC_CATEGORY_LU && k <= UTF8PROC_CATEGORY_LO;
}

// Single spaces, none leading, and none trailing but in a fixed row.
std::string SpacingFault(const std::string& text, bool quoted) {
    if (text.find("  ") != std::string::npos) return "two spaces in a row";
    if (text.front() == ' ') return "begins with a space";
    if (text.back() == ' ' && !quoted) return "ends with a space";
    return "";
}

// The form of a Latin-script table: its letters (any precomposed letter unless ASCII only), the
// space and its marks; single spaces, none leading and none trailing but in a fixed row.
struct LatinForm {
    const char32_t* marks;
    bool asciiOnly = false;
    bool tightMarks = false;  // no space before "!" or "?"
    bool hyphenBetweenLetters = false;
    bool apostropheBetweenLetters = false;  // before a suffix
};

std::string LatinFault(const LatinForm& form, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    const std::u32string marks = form.marks;
    for (size_t i = 0; i < c.size(); ++i) {
        if (form.asciiOnly && c[i] >= 0x80) return "'" + Encode(c[i]) + "' is beyond ASCII";
        if (c[i] != ' ' && !IsLetter(c[i]) && marks.find(c[i]) == std::u32string::npos) {
            std::string list;
            for (char32_t m : marks) list += " " + Encode(m);
            return "'" + Encode(c[i]) + "' is not a letter, a space or one of" + list;
        }
        if (form.tightMarks && (c[i] == '!' || c[i] == '?') && i > 0 && c[i - 1] == ' ')
            return std::string("a space before \"") + char(c[i]) + "\"";
        if (form.hyphenBetweenLetters && c[i] == '-' && (i == 0 || i + 1 == c.size() || !IsLetter(c[i - 1]) || !IsLetter(c[i + 1])))
            return "a hyphen that joins no two words";
        const bool apostrophe = c[i] == '\'' || c[i] == U'’';
        if (form.apostropheBetweenLetters && apostrophe && (i == 0 || i + 1 == c.size() || !IsLetter(c[i - 1]) || !IsLetter(c[i + 1])))
            return "an apostrophe that sets off no suffix";
    }
    return SpacingFault(text, quoted);
}

// French: the ASCII apostrophe, the hyphen in inverted and imperative forms and compounds, no space
// before "!" or "?".
std::string FrenchFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?'-", false, true, true}, text, quoted);
}

// German: compounds with the hyphen, no apostrophe, quotation mark, colon or digit.
std::string GermanFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?-", false, false, true}, text, quoted);
}

// Italian: the ASCII apostrophe, no hyphen, no space before "!" or "?".
std::string ItalianFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?'", false, true, false}, text, quoted);
}

// Spanish: no hyphen or apostrophe; every "!" and "?" closes the "¡" or "¿" that opened it, within
// the key's lines (an exclamation may run on from line 1 into line 2).
std::string SpanishFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?¡¿", false, false, false}, text, quoted);
}

std::string SpanishPairFault(const std::vector<std::string>& lines) {
    char32_t open = 0;
    for (const std::string& line : lines)
        for (char32_t c : Upgrade_CodePoints(line)) {
            if (c == U'¡' || c == U'¿') {
                if (open) return "a \"" + Encode(c) + "\" inside an open \"" + Encode(open) + "\"";
                open = c;
            } else if (c == '!' || c == '?') {
                if (open != (c == '!' ? U'¡' : U'¿')) return std::string("a \"") + char(c) + "\" without its opening mark";
                open = 0;
            }
        }
    return open ? "a \"" + Encode(open) + "\" never closed" : "";
}

// Portuguese: no apostrophe or inverted mark; the hyphen only joins a pronoun to its verb.
std::string PortugueseFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?-", false, false, true}, text, quoted);
}

// Turkish: an apostrophe (ASCII or "’") before the suffix of a foreign word; no hyphen.
std::string TurkishFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?'’", false, false, false, true}, text, quoted);
}

// Indonesian: ASCII only; the hyphen in reduplicated words.
std::string IndonesianFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?-", true, false, true}, text, quoted);
}

// Russian: Cyrillic letters only, ASCII marks; the hyphen joins a compound or, spaced, stands as a dash.
std::string RussianFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        if (IsLetter(c[i]) && !(c[i] >= 0x400 && c[i] <= 0x4FF)) return "'" + Encode(c[i]) + "' is not a Cyrillic letter";
        if (c[i] == '-') {
            const bool compound = i > 0 && i + 1 < c.size() && IsLetter(c[i - 1]) && IsLetter(c[i + 1]);
            const bool dash = i > 0 && i + 1 < c.size() && c[i - 1] == ' ' && c[i + 1] == ' ';
            if (!compound && !dash) return "a hyphen neither in a compound nor spaced as a dash";
        }
    }
    return LatinFault({U",.!?-", false, false, false}, text, quoted);
}

// Korean: precomposed syllables, words split by single spaces, ASCII , . ! ? straight after a word.
std::string KoreanFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        const bool mark = c[i] == ',' || c[i] == '.' || c[i] == '!' || c[i] == '?';
        if (!(c[i] >= 0xAC00 && c[i] <= 0xD7A3) && c[i] != ' ' && !mark)
            return "'" + Encode(c[i]) + "' is not a Hangul syllable, a space or one of , . ! ?";
        if (mark && (i == 0 || c[i - 1] == ' ')) return "a mark not straight after its word";
    }
    return LatinFault({U",.!?", false, false, false}, text, quoted);
}

// Whether a character has a two-byte code in the EUC form of a national set ("GB2312": GB 2312,
// "EUC-JP": JIS X 0208; JIS X 0212 there takes three bytes).
bool InNationalSet(char32_t c, const char* euc) {
    iconv_t cd = iconv_open(euc, "UTF-8");
    if (cd == iconv_t(-1)) return false;
    std::string in = Encode(c);
    char out[8];
    char* inp = in.data();
    char* outp = out;
    size_t inLeft = in.size(), outLeft = sizeof out;
    const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outp - out == 2 &&
                    static_cast<unsigned char>(out[0]) >= 0xA1 && static_cast<unsigned char>(out[1]) >= 0xA1;
    iconv_close(cd);
    return ok;
}

// The leading spaces of a line as a table of keys gives them; every other line has `otherwise`.
int LeadingSpaces(const std::map<std::string, std::vector<int>>& table, const std::string& key, int line, int otherwise) {
    auto it = table.find(key);
    return it == table.end() ? otherwise : it->second[size_t(line - 1)];
}

// Chinese: simplified Han of GB 2312, the full-width , . ! ? only, two leading spaces but where the
// table says otherwise.
std::string ChineseFault(const std::string& key, int line, const std::string& text, bool) {
    static const std::map<std::string, std::vector<int>> kLeading = {
        {"t_1_2", {2, 0}},  {"t_2_1", {0, 2}},  {"t_2_2", {0, 2}},  {"t_5_1", {0, 0}},  {"t_5_2", {2, 0}},
        {"t_5_3", {2, 0}},  {"t_6_1", {2, 0}},  {"t_7_1", {0, 0}},  {"t_13_1", {0, 2}}, {"t_16_1", {0, 2}},
        {"t_16_2", {0, 0}}, {"t_17_2", {0, 1}}, {"t_19_1", {0, 2}}, {"t_21_1", {1, 2, 2}}};
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    const int want = LeadingSpaces(kLeading, key, line, 2);
    int spaces = 0;
    while (size_t(spaces) < c.size() && c[size_t(spaces)] == ' ') ++spaces;
    if (spaces != want) return "begins with " + std::to_string(spaces) + " spaces, not " + std::to_string(want);
    for (size_t i = size_t(spaces); i < c.size(); ++i) {
        const bool mark = c[i] == U'，' || c[i] == U'。' || c[i] == U'！' || c[i] == U'？';
        if (!mark && !(c[i] >= 0x4E00 && c[i] <= 0x9FFF && InNationalSet(c[i], "GB2312")))
            return "'" + Encode(c[i]) + "' is neither a Han character of GB 2312 nor one of ，。！？";
    }
    return "";
}

// Japanese: kanji (with 々), kana and 、。！？ of JIS X 0208; ASCII digits only in the lines that count steps,
// ingredients or customers; leading spaces as the table gives them, two elsewhere.
std::string JapaneseFault(const std::string& key, int line, const std::string& text, bool quoted) {
    static const std::map<std::string, std::vector<int>> kLeading = {
        {"t_0_1", {0, 2}},  {"t_1_2", {2, 0}},  {"t_2_1", {0, 2}},  {"t_4_1", {0, 2}},  {"t_5_1", {0, 0}},
        {"t_5_2", {2, 0}},  {"t_5_3", {0, 0}},  {"t_6_1", {0, 0}},  {"t_6_2", {0, 2}},  {"t_13_1", {0, 2}},
        {"t_14_3", {0, 2}}, {"t_16_1", {0, 2}}, {"t_16_2", {2, 0}}, {"t_17_2", {0, 2}}, {"t_17_3", {0, 2}},
        {"t_18_1", {0, 2}}, {"t_19_1", {0, 2}}, {"t_20_1", {0, 2}}, {"t_21_1", {0, 1, 0}}};
    static const std::set<std::string> kCounting = {"t_10_1", "t_12_2", "t_14_1", "t_14_2", "t_14_3"};
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    const int want = LeadingSpaces(kLeading, key, line, 2);
    int spaces = 0;
    while (size_t(spaces) < c.size() && c[size_t(spaces)] == ' ') ++spaces;
    if (spaces != want) return "begins with " + std::to_string(spaces) + " spaces, not " + std::to_string(want);
    const size_t end = c.size() - (quoted && c.back() == ' ' ? 1 : 0);
    for (size_t i = size_t(spaces); i < end; ++i) {
        if (c[i] >= '0' && c[i] <= '9') {
            if (line != 2 || !kCounting.count(key)) return "a digit in a line that counts nothing";
            continue;
        }
        const bool japanese = (c[i] >= 0x4E00 && c[i] <= 0x9FFF) || (c[i] >= 0x3040 && c[i] <= 0x30FF) || c[i] == U'々' || c[i] == U'、' ||
                              c[i] == U'。' || c[i] == U'！' || c[i] == U'？';
        if (!japanese || !InNationalSet(c[i], "EUC-JP"))
            return "'" + Encode(c[i]) + "' is neither kanji nor kana of JIS X 0208 nor one of 、。！？";
    }
    return "";
}

// Hindi, stored unshaped: Devanagari (no precomposed nukta letter, digit or double danda), the nukta
// straight after its consonant, ASCII , ! ? and the hyphen of compounds; no full stop.
std::string HindiFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        const bool devanagari = c[i] >= 0x900 && c[i] <= 0x97F && !(c[i] >= 0x958 && c[i] <= 0x95F) && c[i] != 0x965 &&
                                !(c[i] >= 0x966 && c[i] <= 0x96F);
        if (!devanagari && c[i] != ' ' && c[i] != ',' && c[i] != '!' && c[i] != '?' && c[i] != '-')
            return "'" + Encode(c[i]) + "' is not stored Devanagari, a space or one of , ! ? -";
        if (c[i] == 0x93C && (i == 0 || c[i - 1] < 0x915 || c[i - 1] > 0x939)) return "a nukta not straight after its consonant";
        if (c[i] == '-' && (i == 0 || i + 1 == c.size() || c[i - 1] == ' ' || c[i + 1] == ' '))
            return "a hyphen that joins no two words";
    }
    return SpacingFault(text, quoted);
}

// Arabic as written (reading order): letters of the Arabic block, only kasra and shadda, ! . ، ؟ (".."
// between spaces inside a line), no number of two digits, no Latin letter or presentation form.
std::string ArabicFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        const bool letter = c[i] >= 0x621 && c[i] <= 0x64A && c[i] != 0x640;
        const bool digit = c[i] >= '0' && c[i] <= '9';
        if (!letter && !digit && c[i] != 0x650 && c[i] != 0x651 && c[i] != ' ' && c[i] != '!' && c[i] != '.' && c[i] != U'،' &&
            c[i] != U'؟')
            return "'" + Encode(c[i]) + "' is not an Arabic letter, kasra, shadda, a digit, a space or one of ! . ، ؟";
        if ((c[i] == 0x650 || c[i] == 0x651) && (i == 0 || !(c[i - 1] >= 0x621 && c[i - 1] <= 0x651))) return "a mark without its letter";
        if (digit && i + 1 < c.size() && c[i + 1] >= '0' && c[i + 1] <= '9') return "a number of two or more digits";
        if (c[i] == '.' && i + 1 < c.size() && c[i + 1] == '.' && i + 2 < c.size() &&
            (i == 0 || c[i - 1] != ' ' || c[i + 2] != ' '))
            return "\"..\" inside a line stands between spaces";
    }
    if (text.find("  ") != std::string::npos) return "two spaces in a row";
    if ((text.front() == ' ' || text.back() == ' ') && !quoted) return "begins or ends with a space";
    return "";
}

// An Arabic line as stored: Presentation Forms-B joined forms and the four lam-alef ligatures (no
// isolated form of a single letter, no Forms-A, no tatweel); un-shaped and reversed, then shaped and
// reversed again, it comes back unchanged.
std::string ArabicStoredFault(const std::string& stored) {
    std::vector<char32_t> c = Upgrade_CodePoints(stored);
    for (char32_t x : c) {
        const bool ligature = x == 0xFEF7 || x == 0xFEF8 || x == 0xFEFB || x == 0xFEFC;
        if (x >= 0xFB50 && x <= 0xFDFF) return "stored with a Presentation Forms-A character";
        if (x == 0x640) return "stored with a tatweel";
        if (x >= 0xFE70 && x <= 0xFEFF && !ligature &&
            (x < 0xFE80 || utf8proc_get_property(utf8proc_int32_t(x))->decomp_type == UTF8PROC_DECOMP_TYPE_ISOLATED))
            return "stored with the isolated form " + Encode(x);
    }
    std::string logical;
    for (auto it = c.rbegin(); it != c.rend(); ++it) {
        utf8proc_int32_t parts[4];
        int last = 0;
        const utf8proc_ssize_t n = utf8proc_decompose_char(utf8proc_int32_t(*it), parts, 4, UTF8PROC_COMPAT, &last);
        for (utf8proc_ssize_t k = 0; k < n && k < 4; ++k) logical += Encode(char32_t(parts[k]));
    }
    if (Arabic_DrawingOrder(logical) != stored) return "does not come back from its logical text unchanged";
    return "";
}

// English: printable ASCII letters, space and , . ! ? ' -; the hyphen only in two compounds; single
// spaces; the dish word in lower case except where it opens "t_4_1".
std::string EnglishFault(const std::string& key, int line, const std::string& text, bool) {
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && std::string(" ,.!?'-").find(c) == std::string::npos)
            return std::string("'") + c + "' is not a letter, a space or one of , . ! ? ' -";
    }
    for (size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1)) {
        const bool compound = text.compare(at < 4 ? 0 : at - 4, 13, "hand-wrapping") == 0 ||
                              text.compare(at < 6 ? 0 : at - 6, 12, "double-edged") == 0;
        if (!compound) return "a hyphen outside \"hand-wrapping\" and \"double-edged\"";
    }
    if (text.find("  ") != std::string::npos) return "two spaces in a row";
    const bool leading = key == "t_17_3" && line == 2, trailing = key == "t_21_1" && line == 1;
    if ((text.front() == ' ') != leading) return leading ? "must begin with one space" : "begins with a space";
    if ((text.back() == ' ') != trailing) return trailing ? "must end with one space" : "ends with a space";
    const size_t dish = text.find("Kavrasto");
    if (dish != std::string::npos && !(key == "t_4_1" && line == 1 && dish == 0))
        return "the dish word is written in lower case";
    return "";
}

Rule RuleOf(int language) {
    switch (language) {
        case 0: return ArabicFault;
        case 1: return EnglishFault;
        case 2: return SpanishFault;
        case 3: return FrenchFault;
        case 4: return PortugueseFault;
        case 5: return GermanFault;
        case 6: return ItalianFault;
        case 7: return TurkishFault;
        case 8: return HindiFault;
        case 9: return RussianFault;
        case 10: return ChineseFault;
        case 11: return JapaneseFault;
        case 12: return KoreanFault;
        case 13: return IndonesianFault;
        default: return nullptr;
    }
}
}  // namespace

std::string Upgrade_FormFault(const UpgradeTable& table) {
    const Rule rule = RuleOf(kUpgradeLanguageList[size_t(table.language)].code);
    if (!rule) return "";
    for (const UpgradeEntry& e : table.entries)
        for (size_t n = 0; n < e.lines.size(); ++n) {
            const std::string fault = rule(e.key, int(n + 1), e.lines[n], Upgrade_IsQuoted(table, e.key, "line" + std::to_string(n + 1)));
            if (!fault.empty()) return "\"" + e.key + "\": line" + std::to_string(n + 1) + ": " + fault;
        }
    if (kUpgradeLanguageList[size_t(table.language)].code == 0)
        for (const UpgradeEntry& e : table.entries)
            for (size_t n = 0; n < e.stored.size(); ++n)
                if (const std::string fault = ArabicStoredFault(e.stored[n]); !fault.empty())
                    return "\"" + e.key + "\": line" + std::to_string(n + 1) + " " + fault;
    if (kUpgradeLanguageList[size_t(table.language)].code == 2)
        for (const UpgradeEntry& e : table.entries)
            if (const std::string fault = SpanishPairFault(e.lines); !fault.empty()) return "\"" + e.key + "\": " + fault;
    return "";
}
