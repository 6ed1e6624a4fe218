#include "runner/gfx/image/image_job.h"

#include <exception>
#include <memory>

#include "runner/core/neighbours/jobs.h"
#include "runner/gfx/image/image_common.h"

void Image_Free(void* pixels) { MemoryManager::Free(pixels); }

namespace {

// Nothing may escape a worker: an error becomes a message for the main thread.
void PostCurrentError() {
    try {
        throw;
    } catch (const std::exception& e) {
        Jobs_PostWorkerError(e.what());
    } catch (...) {
        Jobs_PostWorkerError("image decode failed");
    }
}

void RunImageJob(void* record) {
    std::unique_ptr<ImageJob> job(static_cast<ImageJob*>(record));
    int width = -1, height = -1;
    uint8_t* pixels = nullptr;
    try {
        pixels = job->decode(*job, &width, &height);
    } catch (...) {
        PostCurrentError();
        pixels = nullptr;
    }
    if (!pixels) width = height = -1;
    try {
        job->deliver(*job, pixels, width, height);
    } catch (...) {
        PostCurrentError();
    }
}

}  // namespace

bool ImageJob_Submit(const void* data, size_t size, void* callback, void* user, int jobFlags,
                     uint8_t extra, uint8_t* (*decode)(const ImageJob&, int*, int*),
                     void (*deliver)(const ImageJob&, uint8_t*, int, int)) {
    if (!data || size == 0 || !callback) return false;
    auto* job = new ImageJob;
    job->data = static_cast<const uint8_t*>(data);
    job->size = size;
    job->extra = extra;
    job->callback = callback;
    job->user = user;
    job->decode = decode;
    job->deliver = deliver;
    if (Jobs().Submit(RunImageJob, job, jobFlags) < 0) {
        delete job;
        return false;
    }
    return true;
}

void ImageJob_Deliver(const ImageJob& job, uint8_t* pixels, int width, int height) {
    reinterpret_cast<ImageCallback>(job.callback)(pixels, width, height, job.user);
}

void ImageJob_DeliverExtra(const ImageJob& job, uint8_t* pixels, int width, int height) {
    reinterpret_cast<ImageCallbackExtra>(job.callback)(pixels, width, height, job.user, job.extra);
}
