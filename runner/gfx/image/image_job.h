#pragma once
// The record every asynchronous decode hands to the job manager, and the one submit path.
#include <cstddef>
#include <cstdint>

#include "runner/core/memory_manager.h"

// Room for a decoder's error text.
constexpr size_t kImageErrorCapacity = 256;

struct ImageJob : ManagedAlloc {
    const uint8_t* data;  // the encoded image, not owned: the caller keeps it alive until delivery
    size_t size;  // bytes of data
    // A decoder's own switch (PNG: may be scaled down; GIF: its option), passed on to extra callbacks.
    uint8_t extra;
    void* callback;  // an ImageCallback or ImageCallbackExtra, as deliver expects
    void* user;  // handed back to the callback
    // Decodes; returns pixels or null, with a text in error (kImageErrorCapacity bytes) when the
    // failure is to be reported. May throw: the runner turns a throw into a failed decode.
    uint8_t* (*decode)(const ImageJob& job, int* width, int* height, char* error);
    // Delivers the result to the callback in the format's own shape.
    void (*deliver)(const ImageJob& job, uint8_t* pixels, int width, int height);
};

// Queues the job under the task token (-1 for none); false (and the record freed) when data, size or
// callback is missing or the job manager refuses. Without a job manager yet it runs at once on the
// calling thread. The callback runs on the worker; a reported error goes out through Shell_RaiseError
// after the callback (the debug console on a worker, a runtime error on the main thread).
bool ImageJob_Submit(const void* data, size_t size, void* callback, void* user, int32_t token, uint8_t extra,
                     uint8_t* (*decode)(const ImageJob&, int*, int*, char*),
                     void (*deliver)(const ImageJob&, uint8_t*, int, int));

// The two callback shapes.
void ImageJob_Deliver(const ImageJob& job, uint8_t* pixels, int width, int height);
void ImageJob_DeliverExtra(const ImageJob& job, uint8_t* pixels, int width, int height);
