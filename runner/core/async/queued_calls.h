#pragma once
// Script calls queued for the next asynchronous pass (the debug overlay's buttons): each runs once,
// in queueing order, with the global object as self and other, under "HttpMutex".
#include <cstdint>

struct RValue;

// Queues callable with one argument: the value of jsonText (null: the number 0). The text is copied,
// and read when the call runs. The callable stays a collector root until then.
void Async_QueueCall(const RValue* callable, const char* jsonText);
// Runs and empties the queue (the asynchronous pass). Calls queued by a running call wait for the
// next pass.
void Async_RunQueuedCalls();
// Drops queued calls without running them (game end).
void Async_ClearQueuedCalls();
