#pragma once
// Reads a value in the binary form RValue_WriteToBuffer writes (kind, then payload), checking
// every count against the bytes left.
struct IBuffer;
struct RValue;

// True with out holding the value (a new reference the caller releases); false on a short or
// corrupt buffer, with out unset and nothing leaked.
bool RValue_ReadFromBuffer(RValue* out, IBuffer* buffer);
