#pragma once
// The process heap the GL driver takes its texture and target storage from, made ready ahead.
//
// A software driver allocates a texture's storage on the thread that makes it, fills it and copies the
// pixels in. Memory the process touches for the first time costs a page fault per 4 KiB page (on a
// virtual machine several times a copy's cost), so making a 2048 x 2048 page spent most of its time
// faulting. Right before a page is made, its thread maps a block of the storage's size in with large
// pages and gives it back, and the driver's storage is carved from it. At start-up, worker threads
// fault in free heap memory for the device's first buffers; their writes leave every byte as it was.
// Pages are faulted in by writes from user space, never by the kernel's population of a range, which
// holds the process's memory-map lock throughout.
#include <cstddef>

// Large blocks (up to 32 MiB) come from the heap and freed memory stays there (up to 256 MiB at
// its top) for the next large block, instead of each block being a fresh mapping; the threads share
// one heap. Once per process, before other threads start; every later call does nothing.
void GpuHeap_KeepLargeBlocks();
// On the thread whose allocations are to find the memory: makes `bytes` of free heap memory and
// queues them to be faulted in, for the storage and buffers of the device's start-up and first
// frames. Nothing for 0, large blocks not kept, or a sanitizer's allocator.
void GpuHeap_Warm(size_t bytes);

// On the thread about to allocate about `bytes` of storage it fills at once (a driver making a
// texture): maps a heap block of that size in now, with large pages, writes each of its pages once
// and gives it back, so the allocation is carved from memory already mapped and written (one fault
// per large page instead of per 4 KiB, and nothing left for the driver's first write to pay).
// Nothing for storage under 256 KiB (the driver's own writes fault it in in fewer pages than the
// block's), a size that would not come from the heap, or large blocks not kept.
void GpuHeap_Ready(size_t bytes);
// GpuHeap_Ready for a texture of one level whose storage the software driver lays out: a block of
// its storage's size and alignment, which the heap then hands the driver.
void GpuHeap_ReadyTexture(int width, int height, int bytesPerPixel);
// Held by a worker across GpuHeap_Ready and the make it readies the heap for: no memory is given back
// while a hold is under way, so the readied block is not given back in between.
class GpuHeapReadyHold {
public:
    GpuHeapReadyHold();
    ~GpuHeapReadyHold();
    GpuHeapReadyHold(const GpuHeapReadyHold&) = delete;
    GpuHeapReadyHold& operator=(const GpuHeapReadyHold&) = delete;
};
// Asks for the heap's free memory to go back to the system, from any thread: after a burst of large
// blocks was freed (pages decoded and made), whose memory would otherwise stay resident for good.
// GpuHeap_GiveBackAsked gives it back.
void GpuHeap_GiveBackFree();
// On the game's thread between frames: gives the heap's free memory back if that was asked for and no
// ready hold is under way (else at a later call, never waiting). The C library's trim holds the heap's
// lock while it hands back each free chunk's pages; on a thread below the game's it lost its processor
// on a loaded machine in the middle, and the game's thread then waited for it in every allocation (up
// to 100 ms a frame). On the game's own thread, between frames, nothing of the game waits for it.
void GpuHeap_GiveBackAsked();
// Faults in [p, p + n) now, on the calling thread, keeping its bytes: for a buffer the caller is
// about to fill whole.
void GpuHeap_PrefaultForWrite(void* p, size_t n);
// Blocks queued and not yet faulted in (tests).
int GpuHeap_Pending();
// Whether a give-back is asked for and not yet done (tests).
bool GpuHeap_GivingBack();
