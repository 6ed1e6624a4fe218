#pragma once
// The shape of a generated upgrade-description table (content/upgrade_texts.h, from
// content/texts/upgrades/ by `gamedata texts`): per language its literals in script order (each key,
// then the lines its case writes), and per key the writes of its case in order.
#include <cstdint>

namespace upgrade_texts {

// The card variables a case writes.
enum Var : uint8_t { kLine1, kLine2, kLine3, kScale1, kScale2, kScale3, kY1, kY2, kY3, kVarCount };

// A number (literal < 0) or one of the table's literals.
struct Write {
    Var var;
    double real;
    int16_t literal;
};

struct Case {
    int16_t key;    // the key's literal
    int16_t first;  // its first write
    int16_t count;
};

struct Table {
    const char* language;  // English name in lower case
    const char* const* literals;
    int literalCount;
    const Case* cases;
    int caseCount;
    const Write* writes;
};

}  // namespace upgrade_texts
