#pragma once
// A job manager with one worker thread in place of the runner's while it lives, so asynchronous
// work really runs off the main thread and its completions wait for UpdateMainThread.
#include "runner/core/base/job_manager.h"
#include "runner/core/core_state.h"

namespace vhtest {

class OneWorker {
public:
    OneWorker() : previous_(Core_State().jobManager) {
        jobs_.Init(3);  // hardware threads - 2 workers
        Core_State().jobManager = &jobs_;
    }
    ~OneWorker() {
        jobs_.Shutdown();
        Core_State().jobManager = previous_;
    }
    OneWorker(const OneWorker&) = delete;
    OneWorker& operator=(const OneWorker&) = delete;
    JobManager& Jobs() { return jobs_; }

private:
    JobManager jobs_;
    JobManager* previous_;
};

}  // namespace vhtest
