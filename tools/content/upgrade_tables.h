#pragma once
// The shop's upgrade descriptions: content/texts/upgrades/<language>.json, one table per language
// ({"language", "script", "entries": 47 rows in key order, "quoted"}), with the rows each language
// must keep as written in fixed_rows.json beside them. Reading checks every rule the
// game relies on and throws ManifestError naming the file, the key and the reason; the generated C++
// gives each table's literals in script order.
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kUpgradeLanguages = 14;
inline constexpr int kUpgradeKeys = 47;

// The languages in script order (by English name), with the game's language code of each.
struct UpgradeLanguage {
    const char* name;
    int code;
    const char* script;
};
extern const std::array<UpgradeLanguage, kUpgradeLanguages> kUpgradeLanguageList;

struct UpgradeEntry {
    std::string key;
    std::vector<std::pair<std::string, double>> numbers;  // in write order
    std::vector<std::string> lines;                       // as written (Arabic in reading order)
    std::vector<std::string> stored;                      // as the game holds them
};

struct UpgradeTable {
    std::string file;      // "upgrades/english.json"
    int language = -1;     // index into kUpgradeLanguageList
    std::vector<UpgradeEntry> entries;
    std::vector<std::string> quoted;  // "t_0_1.scale1", "t_16_2.line1", ...
    bool standIn = false;             // every line is the English line of its key
};

// A line's code points (stops at bytes that are not UTF-8).
std::vector<char32_t> Upgrade_CodePoints(const std::string& line);
// The 47 keys in table order.
const std::vector<std::string>& Upgrade_Keys();
// Reads and checks one table (`english` is the English table for the stand-in test; null while
// reading English itself).
UpgradeTable Upgrade_ReadTable(const std::filesystem::path& path, const UpgradeTable* english);
// All 14 tables of folder/texts/upgrades in script order; none when the folder has no such directory.
std::vector<UpgradeTable> Upgrade_ReadTables(const std::filesystem::path& folder);
// The generated header (content/upgrade_texts.h).
std::string Upgrade_Source(const std::vector<UpgradeTable>& tables);
// The table as its file holds it (fixed layout, one entry a line), so tools can rewrite it.
std::string Upgrade_Json(const UpgradeTable& table);
// Whether "key.field" is listed as quoted.
bool Upgrade_IsQuoted(const UpgradeTable& table, const std::string& key, const std::string& field);
