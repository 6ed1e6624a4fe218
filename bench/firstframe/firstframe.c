/* firstframe: preloaded into a program that presents through SDL_GL_SwapWindow, prints the time from
 * process start to the first presented frame and to the Nth (FIRSTFRAME_N, default 10), every
 * present that comes more than 50 ms after the one before it (a stall), and the longest gap between
 * presents in the first FIRSTFRAME_SPAN ms after the first present (default 2000), each gap with the
 * presenting thread's processor time in it (a loaded machine stretches the gap, not that); then ends the
 * process, once it has both. Start-up is measured from the process's own start time in /proc, so the
 * dynamic loader and static constructors count.
 * Usage: LD_PRELOAD=build/libfirstframe.so FIRSTFRAME_N=10 build/kavrasto -game build/data.win */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double StartSeconds(void) {
    /* Field 22 of /proc/self/stat: start time in clock ticks since boot. */
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[1024];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = buf;
    for (char* q = buf; *q; ++q)
        if (*q == ')') p = q; /* the command name may hold spaces */
    int field = 2;
    unsigned long long ticks = 0;
    for (char* q = p + 1; *q; ++q)
        if (*q == ' ' && ++field == 22) {
            ticks = strtoull(q + 1, NULL, 10);
            break;
        }
    return (double)ticks / (double)sysconf(_SC_CLK_TCK);
}

static double NowSinceBoot(void) {
    struct timespec t;
    clock_gettime(CLOCK_BOOTTIME, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double ThreadCpu(void) {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int EnvInt(const char* name, int otherwise) {
    const char* env = getenv(name);
    return env ? atoi(env) : otherwise;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*next)(void*) = NULL;
    static int count = 0;
    static double first = 0, last = 0, longest = 0, lastCpu = 0, longestCpu = 0;
    if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    next(window);
    const int lastCount = EnvInt("FIRSTFRAME_N", 10);
    const double span = EnvInt("FIRSTFRAME_SPAN", 2000) / 1000.0;
    const double now = NowSinceBoot(), cpu = ThreadCpu();
    ++count;
    if (count == 1) first = now;
    if (count > 1 && now - last > 0.050)
        fprintf(stderr, "firstframe: present %d after a gap of %.1f ms (%.1f ms of the presenting thread's processor)\n",
                count, (now - last) * 1000.0, (cpu - lastCpu) * 1000.0);
    /* A gap that began inside the span counts whole. */
    if (count > 1 && last < first + span && now - last > longest) longest = now - last, longestCpu = cpu - lastCpu;
    last = now;
    lastCpu = cpu;
    if (count == 1 || count == lastCount)
        fprintf(stderr, "firstframe: present %d at %.1f ms\n", count, (now - StartSeconds()) * 1000.0);
    if (count >= lastCount && now >= first + span) {
        fprintf(stderr,
                "firstframe: longest gap %.1f ms in the %.0f ms after the first present (%.1f ms of the presenting "
                "thread's processor)\n",
                longest * 1000.0, span * 1000.0, longestCpu * 1000.0);
        _exit(0);
    }
}
