#pragma once
// The "Misc.." category: the language's internal built-ins, json_stringify, the HTTP built-ins
// and the system built-ins (pointer, events, GUI, OS, debugging, extension stubs).
void MiscFunctions_Register();
