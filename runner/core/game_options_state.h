#pragma once
// The game options as every area reads them: the flag word and fields of the game data's options
// chunk, the values "options.ini" and the command line set, and what the command line decided. The
// shell fills them (runner/shell/game_options.h).
#include <cstdint>
#include <string>
#include <vector>

struct GameOptionsState {
    // From the chunk's flag word (bit numbers in comments) and fixed fields.
    bool fullscreen = false;                 // bit 0, false when "-inawindow"; the window uses the header's flags
    bool showCursor = true;                 // bit 4
    bool altEnterTogglesFullscreen = true;  // bit 9
    bool freezeWhenInactive = false;        // bit 15: the game step skips the update while inactive
    bool errorsAbort = false;               // bit 21: every runtime error is fatal
    bool collisionOption = false;           // bit 27: whole-pixel collision boxes
    bool noFileSandbox = false;             // bit 28, never in live-wallpaper mode
    bool copyOnWriteArrays = true;          // bit 29; not touched by the reset
    // Bits that are only stored (1, 3, 5, 6, 8, 10-14, 16-18, 20, 22-25), indexed by bit number;
    // 10-14, 16 and 18 start true.
    bool storedFlags[32] = {};
    int32_t optionValueA = 100;        // a stored option number, kept as the chunk gave it
    uint32_t windowColour = 0xFFFFFF;  // BGR; the window gets it with alpha 0xFF
    int32_t optionValueB = 0;          // as optionValueA
    int32_t optionValueC = 0;          // as optionValueA
    std::string loadingImage;          // empty: none
    int32_t loadingAlpha = 255;        // the chunk stores 0 or 1
    bool showErrors = true;                  // the reset ends "-noerrors"
    uint32_t defaultDrawColour = 0xFF000000; // "@@DrawColour"
    int32_t versionMajor = 0, versionMinor = 0, versionBuild = 0, versionRevision = 0;  // "@@Version*"
    std::vector<std::string> extraOptionNames;   // every other "@@" pair, parallel to the values
    std::vector<std::string> extraOptionValues;  // the values of extraOptionNames, same order

    // Not reset by the chunk walk: the command line and "options.ini" set these before it runs.
    // The sleep margin is not here: its one record is the frame wait's (Timing_GetSleepMargin).
    int32_t vertexBufferMethod = 0;          // 0 single, 1 multiple, 2 none
    bool manualVSync = false;  // the game waits for vertical blank itself rather than the swap
    bool orientLandscape = true, orientLandscapeFlipped = true;   // stored; no effect here
    bool orientPortrait = true, orientPortraitFlipped = true;  // stored; no effect here
};

// What the command line decided, for the rules that let it win over or lose to the other sources.
// The start-up code's parser fills it (directly or with the setters below).
struct CommandLineOptions {
    bool inAWindow = false;                  // "-inawindow"
    bool liveWallpaper = false;              // "-wallpaper"
    bool sleepMarginGiven = false;           // "-sleepmargin"
    bool vertexBufferMethodGiven = false;    // "-multivb" / "-novb"
    bool manualVSyncGiven = false;           // "-manualvsync"
    bool debug = false;                      // debug flag ("-debug", "options.ini" DEFAULT Debug)
    bool trace = false;                      // trace flag ("-trace", "options.ini" DEFAULT Trace)
};

// The options themselves are Core_State().options (runner/core/core_values.h).

// The defaults: what the options chunk's reset restores.
GameOptionsState GameOptions_Defaults();
// Restores the defaults (the chunk walk calls it before any chunk is read); what the command line
// and "options.ini" set is kept.
void GameOptions_Reset();
