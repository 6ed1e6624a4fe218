#pragma once
// What each language's upgrade table must hold besides its shape: the numbers of "t_21_1", the rows
// whose wording and factors are fixed (quoted), and the characters and marks of its written form.
#include <string>
#include <utility>
#include <vector>

struct UpgradeTable;

// "t_21_1"'s numbers in write order (y1, y2, y3, then the scales the language writes).
const std::vector<std::pair<std::string, double>>& Upgrade_LastKeyNumbers(int language);

// A fixed row: key, field ("line1", "scale1", ...) and its text or number.
struct UpgradeQuotedRow {
    const char* key;
    const char* field;
    const char* text;  // null for a number
    double number;
};
const std::vector<UpgradeQuotedRow>& Upgrade_QuotedRows(int language);

// The first fault of a table's written lines against its language's form rules, as "key: reason";
// empty when there is none. Stand-in tables are not asked.
std::string Upgrade_FormFault(const UpgradeTable& table);
