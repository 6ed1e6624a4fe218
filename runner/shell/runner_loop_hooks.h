#pragma once
// The window, graphics, input and frame-loop steps that start-up and the process entry call. The
// window and main-loop code fills these in; until it does, the null steps below stand in: no window,
// no graphics device, no input, no splash, and a frame loop that ends the game on its first tick
// (each says so once on the debug console).

struct RunnerLoopHooks {
    void (*createWindow)(int width, int height);  // "Create Window"
    bool (*initGraphics)();                       // false ends start-up
    void (*ioInit)();
    void (*processMessages)();
    void (*splash)();       // headless runs skip it
    void (*startFrame)();
    void (*initRemoteInterface)();  // "Debug Init Remote Interface": the debugger link, where a runner has one
    void (*runStart)();     // Run_Start: the first room; sets the run state to 1
    void (*runTick)();      // one frame
    void (*runEndGame)();   // Run_EndGame
    void (*ioEnd)();        // input shutdown at Runner_End
    void (*windowDestroy)();
};

// The installed steps (never null entries: the null steps are the defaults).
RunnerLoopHooks& Runner_LoopHooks();
// Puts the null steps back.
void Runner_ResetLoopHooks();

// The frame loop runs while the run state is 1; 0 ends it (game_end, window closed).
int Runner_RunState();
void Runner_SetRunState(int state);
