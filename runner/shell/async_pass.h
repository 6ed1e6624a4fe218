#pragma once
// The asynchronous pass of the update: finished requests (HTTP, dialogs, posted events) reach every
// instance's Asynchronous event of their number with async_load naming their result map, which is
// destroyed after the event.
#include <cstdint>

void HandleAsyncQueue();
// Numbers 60 to 64, 66 to 75 and 80 only; every listed instance gets Other (7, number), a pending room
// change notwithstanding.
void HandleAsyncEvent(int32_t number);
