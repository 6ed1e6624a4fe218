#pragma once
// The buffer table: buffers addressed by index. Slots are reused; an index stays valid until its
// buffer is destroyed.
#include "runner/core/mutex.h"
#include "runner/core/buffers/ibuffer.h"

// Core_State().bufferMutex guards the table; the frame loop holds it around the game step.

// A new zero-filled buffer: Buffer_Standard for kinds 0, 1, 2 and 4, Buffer_Fast for 3. A negative
// index for another kind ("Unknown buffer type %d") or a negative size.
int Buffer_Create(int size, int kind, int alignment);
// A new buffer over data with used size = size; with owns the buffer frees the data.
int Buffer_CreateFromData(void* data, int size, bool owns, int kind, int alignment);
// The buffer, or null for an index outside the table or an empty slot.
IBuffer* Buffer_Lookup(int index);
// The number of slots; buffer references below it count as valid.
int Buffer_Count();
// Deletes the buffer whatever its use count and clears its slot. A buffer an asynchronous job
// still holds leaves the table now and is deleted when the job lets it go.
void Buffer_Destroy(int index);
// Writes one value at the buffer's position: 0, -1 with "Illegal Buffer Index %d" for a bad index,
// or the buffer's failure code.
int Buffer_Write(int index, int type, const RValue* value);
// Shutdown: destroys every buffer.
void Buffers_FreeAll();

// Reference count of asynchronous jobs (under the table lock); the last release deletes a buffer
// that was destroyed meanwhile.
void Buffer_AddRef(IBuffer* buffer);
void Buffer_Release(IBuffer* buffer);
