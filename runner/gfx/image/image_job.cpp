/*
 * Runs image decodes as jobs. Submitting packs the request into a heap record, and the runner
 * takes that record over, decodes, delivers the result through the format's callback shape and
 * then raises any error text. Decode and deliver are function pointers, so the runner knows
 * nothing of the formats.
 */
#include "runner/gfx/image/image_job.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "runner/gfx/image/image_common.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/base/raise_error.h"

void Image_Free(void* pixels) { MemoryManager::Free(pixels); }

namespace {

// Nothing may escape a worker: a throw becomes the text to report.
void KeepCurrentError(char* error) {
    // The first text wins: one written by the decoder before it threw, or kept from a failed
    // decode, is not replaced.
    if (error[0]) return;
    try {
        // Rethrows the exception being handled to find its type, so this function may be called
        // only from inside a catch block.
        throw;
    } catch (const std::exception& e) {
        std::snprintf(error, kImageErrorCapacity, "%s", e.what());
    } catch (...) {
        std::snprintf(error, kImageErrorCapacity, "image decode failed");
    }
}

void RunImageJob(void* record) {
    // Takes ownership at once, so the record is freed even when the raise at the end throws.
    std::unique_ptr<ImageJob> job(static_cast<ImageJob*>(record));
    char error[kImageErrorCapacity] = "";
    int width = -1, height = -1;
    uint8_t* pixels = nullptr;
    try {
        pixels = job->decode(*job, &width, &height, error);
    } catch (...) {
        KeepCurrentError(error);
        pixels = nullptr;
    }
    // A decoder may have set a size before failing; the callback must still see -1, -1.
    if (!pixels) width = height = -1;
    try {
        job->deliver(*job, pixels, width, height);
    } catch (...) {
        KeepCurrentError(error);
    }
    // Reported last: on the main thread the raise may throw, and the callback must have its result.
    if (error[0]) Shell_RaiseError("%s\n", error);
}

}  // namespace

bool ImageJob_Submit(const void* data, size_t size, void* callback, void* user, int32_t token, uint8_t extra,
                     uint8_t* (*decode)(const ImageJob&, int*, int*, char*),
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
    // A negative result means the job was not taken, so the record is still ours to delete.
    // Otherwise it belongs to RunImageJob and may already be gone, so it must not be touched.
    if (Jobs_SubmitOrRun(RunImageJob, job, token) < 0) {
        delete job;
        return false;
    }
    return true;
}

void ImageJob_Deliver(const ImageJob& job, uint8_t* pixels, int width, int height) {
    // The cast must restore the type the callback had at submission, which is why deliver and
    // callback are chosen together.
    reinterpret_cast<ImageCallback>(job.callback)(pixels, width, height, job.user);
}

void ImageJob_DeliverExtra(const ImageJob& job, uint8_t* pixels, int width, int height) {
    reinterpret_cast<ImageCallbackExtra>(job.callback)(pixels, width, height, job.user, job.extra);
}
