/*
 * Counts the CPUs in the calling thread's affinity mask, else those hardware_concurrency reports,
 * else one.
 */
#include "platform/cpu/cores.h"

#include <sched.h>

#include <thread>

int Cpu_CoresAllowed() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}
