#pragma once
// The runner's window and display record. It lives in a 136-byte shared memory block (a memfd
// mapping) so that game_change can hand it to the next runner process: the block's descriptor is
// left open across exec and its number is passed in "VARNHOLT_RUNNER_BLOCK_HANDLE". When no mapping
// can be made the record is a private static copy and game_change has nothing to hand over.
#include <cstdint>

// The old window's placement, in the shape the record has always had (44 bytes). SDL knows no
// placement structure: showCommand is 1 normal, 2 minimised, 3 maximised (from the window flags);
// the minimised and maximised points are unused (-1); the rectangle is the client area's position
// and size as SDL reports them.
struct WindowPlacementRecord {
    uint32_t length = 0;                               // 44 once written
    uint32_t flags = 0;                                // always 0: SDL has no placement flags
    uint32_t showCommand = 0;                          // 1 normal, 2 minimised, 3 maximised
    int32_t minX = 0, minY = 0;                        // minimised position: -1, unused
    int32_t maxX = 0, maxY = 0;                        // maximised position: -1, unused
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the client area in screen pixels
};
static_assert(sizeof(WindowPlacementRecord) == 44);

// Little-endian, fixed offsets (checked below). The style words hold SDL window flags: the window's
// own flags without SDL_WINDOW_SHOWN (32), and the flags that the current windowed, borderless and
// normal windowed styles stand for (36, 40, 44). Position (16, 20) is SDL's window position; the
// outer size (8, 12) is the client size plus the decoration that SDL reports (none off a desktop).
struct SharedRunnerBlock {
    int32_t windowWidth = 640;  // client size, what the display and the coordinate conversions use
    int32_t windowHeight = 480;  // client height in pixels
    int32_t outerWidth = 640;  // client width plus decoration
    int32_t outerHeight = 480;  // client height plus decoration
    int32_t windowX = 0;  // SDL's window position, screen pixels
    int32_t windowY = 0;  // as windowX
    int32_t windowedWidth = -1;  // remembered while fullscreen
    int32_t windowedHeight = -1;  // as windowedWidth; -1 when never fullscreen
    uint32_t windowStyle = 0;  // the window's SDL flags without SDL_WINDOW_SHOWN
    uint32_t windowedStyle = 0;  // the flags the windowed style stands for
    uint32_t borderlessStyle = 0;  // the flags a borderless window takes
    uint32_t normalStyle = 0;  // the flags a decorated window takes
    int32_t minWidth = -1;  // size limits, used only when > 0
    int32_t maxWidth = -1;  // as minWidth
    int32_t minHeight = -1;  // as minWidth
    int32_t maxHeight = -1;  // as minWidth
    uint8_t windowHasFocus = 1;  // 1 while the window has keyboard focus
    uint8_t fullscreenRequested = 0;  // 1: the game asked for fullscreen
    uint8_t exclusiveFullscreenActive = 0;  // entered through a display-mode change
    uint8_t borderlessFullscreen = 0;  // 1: fullscreen is a borderless desktop-sized window
    uint8_t reserved0[4] = {};  // keeps mainWindow at offset 72
    uint64_t mainWindow = 0;        // SDL window id
    uint32_t nextRunnerThread = 0;  // the next runner's process id once it may start
    uint8_t presentFlag = 0;        // read by the frame loop's timing choice
    uint8_t reserved1[3] = {};  // keeps shownWindowCount at offset 88
    int32_t shownWindowCount = 0;  // hand-over counter: a new runner adds 1 after its first frame
    WindowPlacementRecord placement;  // the window's placement when the record was last written
};
static_assert(sizeof(SharedRunnerBlock) == 136);

constexpr const char* kRunnerBlockVariable = "VARNHOLT_RUNNER_BLOCK_HANDLE";

// Pre-initialisation: maps the inherited block named by the variable (and deletes the variable), or
// makes a new one with the defaults. An inherited block that cannot be mapped ends the process with
// code 1. Calling it again (a restart) lets the previous mapping go first.
void SharedRunnerBlock_Init();
// Writes the descriptor with "%llX" into the variable (only when the block is mapped).
void SharedRunnerBlock_PublishHandle();
void SharedRunnerBlock_ClearHandle();

// The record: the mapping, or the private copy (never null, also before Init).
SharedRunnerBlock* Runner_SharedBlock();
bool SharedRunnerBlock_IsMapped();
bool SharedRunnerBlock_IsInherited();
int SharedRunnerBlock_Handle();  // -1 when not mapped
// False in a runner that game_change started (its window is recreated from the block).
bool Runner_IsFirstOfChain();

// The fields another process reads or writes while both run, accessed atomically.
int32_t SharedRunnerBlock_HandOverCount();
void SharedRunnerBlock_CountShownWindow();
uint32_t SharedRunnerBlock_NextRunner();
void SharedRunnerBlock_SetNextRunner(uint32_t processId);

// How the process ends when the block or the hand-over say so. The default flushes the C streams
// and ends the process at once (static destructors would race the collector thread); tests install
// one that records the code and returns.
using ProcessExitHook = void (*)(int code);
ProcessExitHook SharedRunnerBlock_SetExitHook(ProcessExitHook hook);  // null restores the default
void SharedRunnerBlock_ExitProcess(int code);
