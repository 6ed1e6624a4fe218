#pragma once
// The "Misc.." category: the language's internal built-ins, json_stringify and the HTTP built-ins.
void MiscFunctions_Register();
