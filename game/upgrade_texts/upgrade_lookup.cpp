/*
 * Shared lookup behind the language scripts: Lookup reads the card's key, compares it with every
 * key constant of one table and, on a match, stores that case's writes in the card's own
 * variables. The variable slots begin at -1 and are given by address to the registrar. Alongside
 * the writes, the trace frame is moved to the script line being run, which CaseLine derives from
 * the keys. BindScript ties a script's routine to the object that holds it.
 */
#include "game/upgrade_texts/upgrade_lookup.h"

#include "game/upgrade_texts/text_constants.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/core_state.h"

#include <string_view>

namespace upgrade_texts {
namespace {

int32_t v_t = -1;
int32_t v_vars[kVarCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{"t", &v_t},           {"line1", &v_vars[kLine1]},   {"line2", &v_vars[kLine2]},
                                      {"line3", &v_vars[kLine3]}, {"scale1", &v_vars[kScale1]}, {"scale2", &v_vars[kScale2]},
                                      {"scale3", &v_vars[kScale3]}, {"y1", &v_vars[kY1]},     {"y2", &v_vars[kY2]},
                                      {"y3", &v_vars[kY3]}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// Script lines: the cases stand one to a line from line 4, a blank line after each upgrade's last
// key; the last key's statement is on line 71, its numbers on 73 and its lines on 74 to 76.
constexpr int kLastKeyLine = 71;
int CaseLine(const Table& table, int index) {
    int line = 4;
    for (int i = 1; i <= index; ++i) {
        const char* prev = table.literals[table.cases[i - 1].key];
        const char* key = table.literals[table.cases[i].key];
        // A new upgrade number starts after a blank line.
        const bool sameUpgrade = std::string_view(prev).substr(0, std::string_view(prev).rfind('_')) ==
                                 std::string_view(key).substr(0, std::string_view(key).rfind('_'));
        line += sameUpgrade ? 1 : 2;
    }
    return line;
}

// The old value is destroyed first, since overwriting a string cell would lose its reference.
void WriteNumber(QBObjectBase* self, Var var, double value) {
    RValue* cell = self->GetOwnVar(v_vars[var]);
    RValue_Destroy(cell);
    cell->real = value;
    cell->flags = 0;
    cell->kind = KIND_NUMBER;
}

// A cell that is the constant itself is left alone, because destroying it would release the
// source.
void WriteLine(QBObjectBase* self, Var var, const RValue* constant) {
    RValue* cell = self->GetOwnVar(v_vars[var]);
    if (cell == constant) return;
    const RValue copy = *constant;
    RValue_Destroy(cell);
    cell->kind = copy.kind;
    cell->flags = copy.flags;
    RValue_CopyRef(cell, &copy);
}

}  // namespace

void Lookup(QBObjectBase* self, const Table& table, TraceFrameGuard& trace, int lineShift) {
    const RValue* constants = Constants(table);
    const RValue* t = self->LookupVar(v_t);
    for (int i = 0; i < table.caseCount; ++i) {
        const Case& c = table.cases[i];
        const bool last = i == table.caseCount - 1;
        if (last) trace.SetLine(kLastKeyLine + lineShift);
        RValue key = constants[c.key];  // kind and flags as they are, the record shared
        RValue_CopyRef(&key, &constants[c.key]);
        const int order = RValue_Compare(t, &key, Core_State().compare.epsilon, 0);
        // Released before the result is tested, so a mismatch drops the reference too.
        RValue_Release(&key);
        if (order != 0) continue;
        if (!last) trace.SetLine(CaseLine(table, i) + lineShift);
        if (i > 0) t = self->LookupVar(v_t);
        for (int w = c.first; w < c.first + c.count; ++w) {
            const Write& write = table.writes[w];
            // With no shift, numbers give 73 and kLine2 gives 73 + 1 + 1 = 75.
            if (last) trace.SetLine(kLastKeyLine + 2 + lineShift + (write.literal < 0 ? 0 : 1 + write.var - kLine1));
            if (write.literal < 0) WriteNumber(self, write.var, write.real);
            else WriteLine(self, write.var, &constants[write.literal]);
        }
    }
}

void BindScript(QBObjectBase* self, int32_t variable, CompiledRoutine routine) {
    vhl::WriteScope scope(self);
    LocalValue method;
    Method_CreateFromRoutine(method.get(), routine, self);
    vhl::Set(self, variable, *method.get());
}

}  // namespace upgrade_texts
