#pragma once
// The process heap the GL driver takes its texture and target storage from, made ready ahead.
//
// A software driver allocates a texture's storage on the thread that owns the context, fills it and
// copies the pixels in at creation. Memory the process touches for the first time costs a page fault
// per 4 KiB page (on a virtual machine several times a copy's cost), so making a 2048 x 2048 page
// spent most of its time faulting on the main thread. When a page is asked for, the main thread holds
// a heap block of its size, and worker threads fault the block in as large pages; the block is
// given back right before the driver allocates the page's storage, which is then carved from it.
// The workers only ask the kernel to map the pages: they never read or write the heap, so a block
// given back before they are done is still sound (its pages then fault as before).
#include <cstddef>

// Large blocks (up to 32 MiB) come from the heap and freed memory stays there (up to 256 MiB at
// its top) for the next large block, instead of each block being a fresh mapping. Once per
// process; every later call does nothing.
void GpuHeap_KeepLargeBlocks();
// On the thread whose allocations are to find the memory: makes `bytes` of free heap memory and
// queues them to be faulted in, for the storage and buffers of the device's start-up and first
// frames. Nothing for 0, large blocks not kept, or a kernel that cannot map pages ahead.
void GpuHeap_Warm(size_t bytes);

struct GpuHeapBlock;
// On the thread whose allocations are to find the memory (the context's): holds a heap block for an
// allocation of about `bytes` and queues it to be faulted in. Null when there is nothing to do: 0
// bytes, a size that would not come from the heap, large blocks not kept, or a kernel that cannot
// map pages ahead.
GpuHeapBlock* GpuHeap_Hold(size_t bytes);
// Gives the block back (any thread), right before the allocation it was held for. Null is ignored.
void GpuHeap_Give(GpuHeapBlock* block);
// Faults in [p, p + n) now, on the calling thread: for a buffer the caller is about to fill whole.
// Nothing where the kernel cannot.
void GpuHeap_PrefaultForWrite(void* p, size_t n);
// The held block's memory and size (tests).
const void* GpuHeap_BlockMemory(const GpuHeapBlock* block, size_t* size);
// Blocks queued and not yet faulted in, and blocks held (tests).
int GpuHeap_Pending();
int GpuHeap_Held();
