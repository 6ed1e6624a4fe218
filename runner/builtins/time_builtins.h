#pragma once
// The "Time.." category: the time_source_* built-ins, call_later, call_cancel and the two tempo
// conversions. Sources are named by time_source references or plain numbers.

// Registers the 21 built-ins in their fixed order (run once at start-up).
void TimeFunctions_Init();
