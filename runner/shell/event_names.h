#pragma once
// Readable names of events and keys for error reports and the debugger. The texts live in static
// buffers and stay valid until the next call of the same function.
#include <cstdint>

const char* Event_GetDisplayName(int32_t type, int32_t number);
const char* Key_GetDisplayName(int32_t key);
