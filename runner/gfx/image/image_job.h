#pragma once
// The record every asynchronous decode hands to the job manager, and the one submit path.
#include <cstddef>
#include <cstdint>

#include "runner/core/memory_manager.h"

struct ImageJob : ManagedAlloc {
    const uint8_t* data;
    size_t size;
    uint8_t extra;
    void* callback;
    void* user;
    // Decodes; returns pixels or null. May throw: the runner turns a throw into a failed decode.
    uint8_t* (*decode)(const ImageJob& job, int* width, int* height);
    // Delivers the result to the callback in the format's own shape.
    void (*deliver)(const ImageJob& job, uint8_t* pixels, int width, int height);
};

// Queues the job; false (and the record freed) when data, size or callback is missing or the job
// manager refuses. The callback runs on the worker; errors are posted to the main thread.
bool ImageJob_Submit(const void* data, size_t size, void* callback, void* user, int jobFlags,
                     uint8_t extra,
                     uint8_t* (*decode)(const ImageJob&, int*, int*),
                     void (*deliver)(const ImageJob&, uint8_t*, int, int));

// The two callback shapes.
void ImageJob_Deliver(const ImageJob& job, uint8_t* pixels, int width, int height);
void ImageJob_DeliverExtra(const ImageJob& job, uint8_t* pixels, int width, int height);
