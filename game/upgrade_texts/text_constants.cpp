#include "game/upgrade_texts/text_constants.h"

#include "content/upgrade_texts.h"

namespace upgrade_texts {
namespace {

constexpr int TotalLiterals() {
    int n = 0;
    for (int i = 0; i < kTableCount; ++i) n += kTables[i]->literalCount;
    return n;
}
constexpr int kTotal = TotalLiterals();

RValue g_constants[kTotal] = {};

// The allocator is usable from the first static constructor on, so the constants exist before the
// runner or any script; their release is this object's destruction at exit.
struct Lifetime {
    Lifetime() { BuildConstants(); }
    ~Lifetime() { ReleaseConstants(); }
} g_lifetime;

}  // namespace

void BuildConstants() {
    int at = 0;
    for (int t = 0; t < kTableCount; ++t)
        for (int i = 0; i < kTables[t]->literalCount; ++i) {
            g_constants[at].flags = 0;
            RValue_InitConstString(&g_constants[at++], kTables[t]->literals[i]);
        }
}

void ReleaseConstants() {
    for (int i = kTotal - 1; i >= 0; --i) RValue_Destroy(&g_constants[i]);
}

const RValue* Constants(const Table& table) {
    int at = 0;
    for (int t = 0; t < kTableCount && kTables[t] != &table; ++t) at += kTables[t]->literalCount;
    return &g_constants[at];
}

const RValue* AllConstants() { return g_constants; }
int ConstantCount() { return kTotal; }

}  // namespace upgrade_texts
