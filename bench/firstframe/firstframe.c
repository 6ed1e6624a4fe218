/* firstframe: preloaded into a program that presents through SDL_GL_SwapWindow, prints the time from
 * process start to the first presented frame and to the Nth (FIRSTFRAME_N, default 10), and every
 * present that comes more than 50 ms after the one before it (a stall), then ends the process after
 * the Nth. Start-up is measured from the process's own start time in /proc, so
 * the dynamic loader and static constructors count.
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

void SDL_GL_SwapWindow(void* window) {
    static void (*next)(void*) = NULL;
    static int count = 0;
    static double last = 0;
    if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    next(window);
    const char* env = getenv("FIRSTFRAME_N");
    const int lastCount = env ? atoi(env) : 10;
    const double now = NowSinceBoot();
    ++count;
    if (count > 1 && now - last > 0.050)
        fprintf(stderr, "firstframe: present %d after a gap of %.1f ms\n", count, (now - last) * 1000.0);
    last = now;
    if (count == 1 || count == lastCount) {
        fprintf(stderr, "firstframe: present %d at %.1f ms\n", count, (now - StartSeconds()) * 1000.0);
        if (count == lastCount) _exit(0);
    }
}
