/*
 * Supplies process-wide shell state, a microsecond clock, sleeping and event pumping. The two
 * settings blocks are function statics, so every caller shares and edits the same objects.
 */
#include "runner/core/neighbours/runner_shell.h"

#include "runner/shell/console.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

SharedRunnerBlock* Runner_SharedBlock() {
    static SharedRunnerBlock block;
    return &block;
}

FrameTimingSettings& Runner_FrameTiming() {
    static FrameTimingSettings settings;
    return settings;
}

int64_t Timing_GetTime() {
    // Set on the first call, so times count from then; the steady clock ignores changes to the
    // system time.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

void Timing_Sleep(int64_t microseconds, bool) {
    if (microseconds <= 0) return;
    // One sleep asks for at most three seconds: 5000000 becomes 3000000.
    if (microseconds > 3000000) microseconds = 3000000;
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

int64_t Run_DoDeferredWork(int64_t budget) { return budget > 0 ? budget : 0; }

void Window_ProcessMessages() {
    // Events are pumped only once SDL video has been started.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
}

void Win32_MessageBox(const char* text) { Console_Printf("Message box: %s\n", text ? text : ""); }

bool Runner_IsFirstOfChain() { return true; }
bool Runner_IsLiveWallpaper() { return false; }
