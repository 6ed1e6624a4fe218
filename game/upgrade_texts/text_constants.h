#pragma once
// The upgrade scripts' texts as constants: one string value per literal of every language table,
// over the literal itself (constant bit set, never copied or freed), built at static initialisation
// in script order, table by table, and released at exit in reverse order. Values that share a
// record keep it alive after its constant's release.
#include "game/upgrade_texts/upgrade_table.h"
#include "runner/core/rvalue.h"

namespace upgrade_texts {

// The table's constants, one per literal in literal order.
const RValue* Constants(const Table& table);

// Every constant in build order, and the count.
const RValue* AllConstants();
int ConstantCount();

// What exit runs: each constant's RValue_Destroy, last built first. Building again makes new records.
void ReleaseConstants();
void BuildConstants();

}  // namespace upgrade_texts
