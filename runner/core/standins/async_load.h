#pragma once
// async_load: the id of the ds_map of the asynchronous event being dispatched. The event queue
// does not exist yet; this only stores the id (-1: none) so the data-structure clean-up can
// forget it.
#include <cstdint>

int32_t AsyncLoad_GetMapId();
void AsyncLoad_SetMapId(int32_t id);
