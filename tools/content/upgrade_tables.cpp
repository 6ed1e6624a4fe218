#include "tools/content/upgrade_tables.h"

#include <utf8proc.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tools/content/arabic_shaping.h"
#include "tools/content/content_files.h"
#include "tools/content/content_texts.h"
#include "tools/content/upgrade_rules.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

const std::array<UpgradeLanguage, kUpgradeLanguages> kUpgradeLanguageList = {{
    {"arabic", 0, "arabic"},   {"chinese", 10, "han"},     {"english", 1, "latin"},   {"french", 3, "latin"},
    {"german", 5, "latin"},    {"hindi", 8, "devanagari"}, {"indonesian", 13, "latin"}, {"italian", 6, "latin"},
    {"japanese", 11, "japanese"}, {"korean", 12, "hangul"}, {"portuguese", 4, "latin"}, {"russian", 9, "cyrillic"},
    {"spanish", 2, "latin"},   {"turkish", 7, "latin"},
}};

namespace {
// Levels of upgrades 0 to 21.
constexpr int kLevels[22] = {3, 2, 2, 2, 3, 3, 2, 1, 1, 2, 2, 3, 2, 1, 3, 3, 2, 3, 2, 2, 2, 1};

json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

[[noreturn]] void fail(const std::string& file, const std::string& what) {
    throw ManifestError("content: texts/" + file + ": " + what);
}

// Why a line cannot be a literal of the game, or "".
std::string LiteralFault(const std::string& line) {
    if (line.empty()) return "an empty line";
    auto p = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
    for (utf8proc_ssize_t left = utf8proc_ssize_t(line.size()); left > 0;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        if (n <= 0) return "a line that is not UTF-8";
        if (c == 0) return "a NUL";
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return "a control character";
        if (c == '"') return "a double quote";
        if (c == '\\') return "a backslash";
        if (c > 0xFFFF) return "a character beyond the BMP";
        p += n, left -= n;
    }
    if (!ContentTexts_IsNfc(line)) return "a line not in NFC";
    return "";
}

std::string Number(double d) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A C++ string literal; octal escapes end after three digits, so the next character never joins one.
std::string CLiteral(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20 || c >= 0x7F) {
            const char octal[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
            out += octal;
        } else out += char(c);
    }
    return out + "\"";
}

void CheckNumbers(const UpgradeTable& t, const UpgradeFixedRows& fixed, const UpgradeEntry& e) {
    const std::string& f = t.file;
    if (e.key == "t_21_1") {
        const auto& want = fixed.lastKey;
        if (e.numbers != want) {
            std::string list;
            for (const auto& [name, value] : want) list += (list.empty() ? "" : ", ") + name + " " + Number(value);
            fail(f, "\"t_21_1\": its numbers are, in this order, " + list);
        }
        return;
    }
    std::string last;
    for (const auto& [name, value] : e.numbers) {
        if (name != "scale1" && name != "scale2")
            fail(f, "\"" + e.key + "\": only \"t_21_1\" writes \"" + name + "\"");
        if (!last.empty() && name <= last) fail(f, "\"" + e.key + "\": \"scale1\" comes before \"scale2\", each once");
        if (!(value > 0 && value < 1)) fail(f, "\"" + e.key + "\": a factor lies between 0 and 1 (1 is not written)");
        last = name;
    }
}

UpgradeEntry ReadEntry(const UpgradeTable& t, json_object* o, const std::string& key) {
    UpgradeEntry e;
    e.key = key;
    const int lines = key == "t_21_1" ? 3 : 2;
    bool inLines = false;
    json_object_object_foreach(o, name_, value) {
        const std::string name = name_;
        if (name == "key") continue;
        if (name.rfind("line", 0) == 0) {
            const int n = std::atoi(name.c_str() + 4);
            if (name.size() != 5 || n != int(e.lines.size()) + 1)
                fail(t.file, "\"" + key + "\": \"" + name + "\" out of order (line1, line2" + (lines == 3 ? ", line3" : "") + ")");
            if (n > lines) fail(t.file, "\"" + key + "\": a " + (n == 3 ? "third" : "further") + " line; only \"t_21_1\" has three");
            if (!json_object_is_type(value, json_type_string)) fail(t.file, "\"" + key + "\": \"" + name + "\" is not a text");
            e.lines.push_back(json_object_get_string(value));
            inLines = true;
        } else if (name == "scale1" || name == "scale2" || name == "scale3" || name == "y1" || name == "y2" || name == "y3") {
            if (inLines) fail(t.file, "\"" + key + "\": the numbers come before the lines");
            if (!json_object_is_type(value, json_type_double) && !json_object_is_type(value, json_type_int))
                fail(t.file, "\"" + key + "\": \"" + name + "\" is not a number");
            e.numbers.emplace_back(name, json_object_get_double(value));
        } else {
            fail(t.file, "\"" + key + "\": unknown member \"" + name + "\"");
        }
    }
    if (int(e.lines.size()) != lines)
        fail(t.file, "\"" + key + "\": " + std::to_string(lines) + " lines, not " + std::to_string(e.lines.size()));
    return e;
}

void CheckQuoted(const UpgradeTable& t, const UpgradeFixedRows& fixed) {
    if (t.standIn) return;
    for (const UpgradeQuotedRow& q : fixed.quoted) {
        const std::string where = "\"" + q.key + "\": " + q.field;
        if (!Upgrade_IsQuoted(t, q.key, q.field)) fail(t.file, where + " is a fixed row and belongs in \"quoted\"");
        const UpgradeEntry* e = nullptr;
        for (const UpgradeEntry& x : t.entries)
            if (x.key == q.key) e = &x;
        if (!e) fail(t.file, where + ": no such key");
        if (q.isText) {
            // Arabic rows are fixed in their stored form.
            const size_t n = size_t(q.field[4] - '1');
            if (n >= e->lines.size()) fail(t.file, where + ": the key has no such line");
            const std::string& line = kUpgradeLanguageList[size_t(t.language)].code == 0 ? e->stored[n] : e->lines[n];
            if (line != q.text) fail(t.file, where + " must read " + Quote(q.text) + " byte for byte");
        } else {
            bool found = false;
            for (const auto& [name, value] : e->numbers)
                if (name == q.field) found = value == q.number;
            if (!found) fail(t.file, where + " must be " + Number(q.number));
        }
    }
}
}  // namespace

std::vector<char32_t> Upgrade_CodePoints(const std::string& line) {
    std::vector<char32_t> out;
    auto p = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
    for (utf8proc_ssize_t left = utf8proc_ssize_t(line.size()); left > 0;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        if (n <= 0) break;
        out.push_back(char32_t(c));
        p += n, left -= n;
    }
    return out;
}

const std::vector<std::string>& Upgrade_Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int u = 0; u < 22; ++u)
            for (int l = 1; l <= kLevels[u]; ++l) k.push_back("t_" + std::to_string(u) + "_" + std::to_string(l));
        return k;
    }();
    return keys;
}

bool Upgrade_IsQuoted(const UpgradeTable& t, const std::string& key, const std::string& field) {
    const std::string name = key + "." + field;
    for (const std::string& q : t.quoted)
        if (q == name) return true;
    return false;
}

UpgradeTable Upgrade_ReadTable(const fs::path& path, const UpgradeTable* english) {
    UpgradeTable t;
    t.file = "upgrades/" + path.filename().string();
    const JsonPtr root = ContentFile_Read(path);
    json_object_object_foreach(root.get(), name_, value_) {
        (void)value_;
        const std::string k = name_;
        if (k != "language" && k != "script" && k != "entries" && k != "quoted") fail(t.file, "unknown member \"" + k + "\"");
    }
    json_object* language = member(root.get(), "language");
    const std::string name = language ? json_object_get_string(language) : "";
    for (size_t i = 0; i < kUpgradeLanguageList.size(); ++i)
        if (name == kUpgradeLanguageList[i].name) t.language = int(i);
    if (t.language < 0) fail(t.file, "needs \"language\", a language's English name in lower case");
    if (path.stem() != name) fail(t.file, "holds \"" + name + "\"; the file is named after its language");
    json_object* script = member(root.get(), "script");
    const std::string wantScript = kUpgradeLanguageList[size_t(t.language)].script;
    if (!script || wantScript != json_object_get_string(script)) fail(t.file, "needs \"script\": \"" + wantScript + "\"");
    json_object* entries = member(root.get(), "entries");
    if (!entries || !json_object_is_type(entries, json_type_array)) fail(t.file, "needs \"entries\", a list");
    const std::vector<std::string>& keys = Upgrade_Keys();
    const bool arabic = name == "arabic";
    std::set<std::string> seen;
    for (size_t i = 0; i < json_object_array_length(entries); ++i) {
        json_object* o = json_object_array_get_idx(entries, i);
        json_object* key = o ? member(o, "key") : nullptr;
        const std::string k = key ? json_object_get_string(key) : "";
        if (i >= keys.size()) fail(t.file, "\"" + k + "\": more than " + std::to_string(kUpgradeKeys) + " entries");
        if (k != keys[i])
            fail(t.file, "\"" + keys[i] + "\": missing or out of order (entry " + std::to_string(i) + " is \"" + k + "\")");
        UpgradeEntry e = ReadEntry(t, o, k);
        for (size_t n = 0; n < e.lines.size(); ++n) {
            const std::string& line = e.lines[n];
            const std::string fault = LiteralFault(line);
            if (!fault.empty()) fail(t.file, "\"" + k + "\": line" + std::to_string(n + 1) + " holds " + fault);
            if (!seen.insert(line).second) fail(t.file, "\"" + k + "\": line" + std::to_string(n + 1) + " repeats another line");
            try {
                e.stored.push_back(arabic ? Arabic_DrawingOrder(line) : line);
            } catch (const std::runtime_error& err) {
                fail(t.file, "\"" + k + "\": " + err.what());
            }
        }
        t.entries.push_back(std::move(e));
    }
    if (t.entries.size() < keys.size()) fail(t.file, "\"" + keys[t.entries.size()] + "\": missing (the table ends early)");
    if (json_object* quoted = member(root.get(), "quoted")) {
        for (size_t i = 0; i < json_object_array_length(quoted); ++i) {
            const std::string q = json_object_get_string(json_object_array_get_idx(quoted, i));
            const size_t dot = q.find('.');
            bool known = false;
            for (const UpgradeEntry& e : t.entries)
                if (dot != std::string::npos && e.key == q.substr(0, dot)) known = true;
            if (!known) fail(t.file, "\"quoted\" names \"" + q + "\", no key's field");
            t.quoted.push_back(q);
        }
    }
    if (english) {
        t.standIn = true;
        for (size_t i = 0; i < t.entries.size() && t.standIn; ++i) t.standIn = t.entries[i].lines == english->entries[i].lines;
    }
    const UpgradeFixedRows fixed = Upgrade_ReadFixedRows(path.parent_path(), name);
    for (const UpgradeEntry& e : t.entries) CheckNumbers(t, fixed, e);
    CheckQuoted(t, fixed);
    if (!t.standIn) {
        const std::string fault = Upgrade_FormFault(t);
        if (!fault.empty()) fail(t.file, fault);
    }
    return t;
}

std::vector<UpgradeTable> Upgrade_ReadTables(const fs::path& folder) {
    std::vector<UpgradeTable> out;
    const fs::path dir = folder / "texts" / "upgrades";
    if (!fs::is_directory(dir)) return out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        bool known = e.path().filename() == "fixed_rows.json";
        for (const UpgradeLanguage& l : kUpgradeLanguageList) known |= e.path().filename() == std::string(l.name) + ".json";
        if (!known) throw ManifestError("content: texts/upgrades/" + e.path().filename().string() + ": not a language's table");
    }
    const UpgradeTable english = Upgrade_ReadTable(dir / "english.json", nullptr);
    for (const UpgradeLanguage& l : kUpgradeLanguageList) {
        const fs::path p = dir / (std::string(l.name) + ".json");
        if (!fs::exists(p)) throw ManifestError("content: texts/upgrades/: no table for " + std::string(l.name));
        out.push_back(std::string(l.name) == "english" ? english : Upgrade_ReadTable(p, &english));
    }
    return out;
}

std::string Upgrade_Source(const std::vector<UpgradeTable>& tables) {
    static const char* const kVars[] = {"line1", "line2", "line3", "scale1", "scale2", "scale3", "y1", "y2", "y3"};
    static const char* const kEnum[] = {"kLine1", "kLine2", "kLine3", "kScale1", "kScale2", "kScale3", "kY1", "kY2", "kY3"};
    auto var = [&](const std::string& name) {
        for (int i = 0; i < 9; ++i)
            if (name == kVars[i]) return std::string(kEnum[i]);
        return std::string();
    };
    std::string out =
        "#pragma once\n// Generated from content/texts/upgrades/ by `gamedata texts`: do not edit. Each language's\n"
        "// literals in script order (a key, then the lines its case writes) and each case's writes.\n"
        "#include \"game/upgrade_texts/upgrade_table.h\"\n\nnamespace upgrade_texts {\n";
    std::string list;
    for (const UpgradeTable& t : tables) {
        const std::string lang = kUpgradeLanguageList[size_t(t.language)].name;
        std::string literals, writes, cases;
        int literal = 0, write = 0;
        for (const UpgradeEntry& e : t.entries) {
            const int key = literal++;
            literals += "    " + CLiteral(e.key) + ",\n";
            const int first = write;
            for (const auto& [name, value] : e.numbers) {
                writes += "    {" + var(name) + ", " + Number(value) + ", -1},\n";
                ++write;
            }
            for (size_t n = 0; n < e.stored.size(); ++n) {
                literals += "    " + CLiteral(e.stored[n]) + ",\n";
                writes += "    {" + var("line" + std::to_string(n + 1)) + ", 0, " + std::to_string(literal++) + "},\n";
                ++write;
            }
            cases += "    {" + std::to_string(key) + ", " + std::to_string(first) + ", " + std::to_string(write - first) + "},  // " +
                     e.key + "\n";
        }
        out += "\ninline constexpr const char* kLiterals_" + lang + "[] = {\n" + literals + "};\n";
        out += "inline constexpr Write kWrites_" + lang + "[] = {\n" + writes + "};\n";
        out += "inline constexpr Case kCases_" + lang + "[] = {\n" + cases + "};\n";
        out += "inline constexpr Table kTable_" + lang + " = {\"" + lang + "\", kLiterals_" + lang + ", " + std::to_string(literal) +
               ", kCases_" + lang + ", " + std::to_string(t.entries.size()) + ", kWrites_" + lang + "};\n";
        list += "&kTable_" + lang + ", ";
    }
    out += "\n// In script order.\ninline constexpr int kTableCount = " + std::to_string(tables.size()) + ";\n";
    out += "inline constexpr const Table* kTables[] = {" + (list.empty() ? std::string("nullptr") : list.substr(0, list.size() - 2)) + "};\n";
    out += "}  // namespace upgrade_texts\n";
    return out;
}

std::string Upgrade_Json(const UpgradeTable& t) {
    const UpgradeLanguage& l = kUpgradeLanguageList[size_t(t.language)];
    std::string out = "{\"language\": \"" + std::string(l.name) + "\", \"script\": \"" + l.script + "\",\n \"entries\": [\n";
    for (size_t i = 0; i < t.entries.size(); ++i) {
        const UpgradeEntry& e = t.entries[i];
        out += "  {\"key\": \"" + e.key + "\"";
        for (const auto& [name, value] : e.numbers) out += ", \"" + name + "\": " + Number(value);
        for (size_t n = 0; n < e.lines.size(); ++n) out += ", \"line" + std::to_string(n + 1) + "\": " + Quote(e.lines[n]);
        out += i + 1 < t.entries.size() ? "},\n" : "}\n";
    }
    out += " ],\n \"quoted\": [";
    for (size_t i = 0; i < t.quoted.size(); ++i) out += (i ? ", " : "") + Quote(t.quoted[i]);
    return out + "]}\n";
}
