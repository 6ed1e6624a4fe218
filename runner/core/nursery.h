#pragma once
// Frame-temporary memory: a bump allocator rewound once per frame by the frame loop. Every call
// holds "NurseryMutex". A temporary is valid until the next Nursery_Reset.

// n bytes of temporary memory (null for a negative n).
void* Nursery_Alloc(int n);
// Gives back the most recent allocation; any other pointer is ignored.
void Nursery_Release(void* p);
// Frees the overflow chunks, resizes the main buffer to the last chunk target and rewinds.
void Nursery_Reset();

// Read-outs for tests and the debug overlay.
struct NurseryState {
    void* mainBuffer;
    int mainSize;
    int targetSize;
    int remaining;
};
NurseryState Nursery_GetState();
