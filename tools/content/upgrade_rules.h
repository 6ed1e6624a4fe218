#pragma once
// What each language's upgrade table must hold besides its shape: the numbers of "t_21_1", the rows
// whose wording and factors are fixed (quoted), and the characters and marks of its written form.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct UpgradeTable;

// A fixed row: key, field ("line1", "scale1", ...) and its text or number.
struct UpgradeQuotedRow {
    std::string key;
    std::string field;
    bool isText = false;
    std::string text;   // a line, when isText (Arabic in its stored form: joined, in drawing order)
    double number = 0;  // a factor, otherwise
};

// One language's entry of fixed_rows.json.
struct UpgradeFixedRows {
    std::vector<std::pair<std::string, double>> lastKey;  // "t_21_1"'s numbers in write order
    std::vector<UpgradeQuotedRow> quoted;
};

// The entry of `language` (an English name in lower case) in dir/fixed_rows.json, the file kept
// beside the tables the translators edit; a missing or malformed file or entry throws
// ManifestError naming the member.
UpgradeFixedRows Upgrade_ReadFixedRows(const std::filesystem::path& dir, const std::string& language);

// The first fault of a table's written lines against its language's form rules, as "key: reason";
// empty when there is none. Stand-in tables are not asked.
std::string Upgrade_FormFault(const UpgradeTable& table);
