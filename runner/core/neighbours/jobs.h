#pragma once
// Neighbour interface to the job manager, which is not part of the runner yet.
// The null implementation runs each job synchronously on the calling thread and keeps errors that
// jobs report in a queue the main thread drains; it has no worker threads and no task tokens.
#include <cstdint>
#include <string>
#include <vector>

using JobFunction = void (*)(void* record);

class IJobs {
public:
    virtual ~IJobs() = default;
    // Runs fn(record) on a worker (or the caller when there are none); -1 when refused, in which
    // case fn never runs and the caller still owns the record.
    virtual int64_t Submit(JobFunction fn, void* record, int flags) = 0;
};

IJobs& Jobs();
// Installs another implementation (the real job manager, or a test double); null restores the
// synchronous one.
void Jobs_Install(IJobs* jobs);

// Errors found on a worker are never thrown there: the job posts the text here and the main thread
// takes it with Jobs_TakeWorkerErrors() (and raises or prints it in its own context).
void Jobs_PostWorkerError(const char* text);
std::vector<std::string> Jobs_TakeWorkerErrors();
