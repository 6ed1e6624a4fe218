#pragma once
// A method value back to its function id: 100000 + the script's index for a script method, the
// built-in's index for a built-in function. Both tables are searched from their last entry, so a
// handler registered under two names answers the later index (script_execute and the room
// information built-ins rely on that). -1 when nothing matches.
#include <cstdint>

struct RValue;

int32_t Method_GetIndex(const RValue* method);
