#pragma once
// Small helpers kept with the frame loop: powers of two, the byte-order test and the table of
// built-in images.
#include <cstdint>

// The smallest power of two >= n (0 gives 0).
uint32_t Support_NextPowerOf2(uint32_t n);
// Multi-byte values in game files are little-endian, as this platform is.
constexpr bool Platform_NeedsByteSwap() { return false; }

// The built-in images: {s32 count, then count pairs {s32 size, s32 offset from the table's start}}.
// Registering keeps the table and sums the sizes; an entry is read only within the table's length.
void BuiltinImages_Register(const uint8_t* table, int64_t length);
int32_t BuiltinImages_Count();
int64_t BuiltinImages_TotalSize();
// Entry i's bytes, or null for a missing entry or one outside the table.
const uint8_t* BuiltinImages_Get(int32_t index, int32_t* size);

// Back to the start-of-game drawing state (game end, shutdown): the default draw colour and full
// alpha, then the text state's own reset when the drawing area has installed it.
void Draw_ResetState();
using DrawResetHook = void (*)();
void Draw_SetTextReset(DrawResetHook reset);
// The application surface and the frame state go at shutdown, when the drawing area has installed
// its reset: a later game in this process sizes its surface from its own window, not this one's.
void Draw_ResetFrameForNextGame();
void Draw_SetFrameReset(DrawResetHook reset);
