#pragma once
// The lock of the buffer table, held by the frame loop from the audio step through the present.
// The buffer table does not exist yet: the stand-in makes the lock on first use, and nothing else
// takes it.
class Mutex;
Mutex& BufferTable_Mutex();
