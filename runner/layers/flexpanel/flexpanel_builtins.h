#pragma once
// The flex panel built-ins: registered at the end of the "Quobble.." category, after the layer
// built-ins.
#include "runner/core/builtin_table.h"
#include "platform/flexlayout/flex_layout.h"

// The node of argument i; after an invalid or deleted one, the errors and null.
YGNodeRef FlexPanelArg_Node(const RValue* args, int argc, int i);
void FlexPanelResult_Node(RValue* result, YGNodeRef node);  // undefined for null
void FlexPanelResult_Number(RValue* result, double value);

// The style getters and setters, in registration order.
const BuiltinFunctionEntry* FlexPanelStyleBuiltins_Rows(int* count);

// Registers the 66 built-ins.
void FlexPanel_RegisterBuiltins();
