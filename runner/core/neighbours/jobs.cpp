// Null job manager: no workers exist, so the job runs at once on the calling thread.
#include "runner/core/neighbours/jobs.h"

bool Jobs_Submit(JobFunction function, void* user) {
    if (!function) return false;
    function(user);
    return true;
}
