#pragma once
// async_load: the id of the ds_map of the asynchronous event being dispatched, -1 outside one.
#include <cstdint>

int32_t AsyncLoad_GetMapId();
void AsyncLoad_SetMapId(int32_t id);
