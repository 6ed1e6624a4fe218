#pragma once
// Audio groups: sets of assets whose sample data is loaded and released together.
#include <atomic>
#include <string>
#include <vector>

#include "runner/audio/qbal/timed_gain.h"

class CSoundAsset;

// One group. Made by the runner per group of the game data (plain new: before the service tables
// exist) and deleted at shut-down. Group 0 is the default group: always loaded, never unloaded.
struct CAudioGroup {
    int state = 0;  // 0 unloaded, 1 loading, 2 loaded, 3 unloading
    int id = 0;     // the creation order from 0; the key of the group table
    int work = 0;   // reset at each load; nothing counts it up
    // Percent loaded while loading (the loader does not advance it: 0 until loaded, then 100).
    std::atomic<int> progress{0};
    bool threadStarted = false;  // the loader thread of the current load started
    // Set by the loader thread when every asset is prepared; the tick then marks the group loaded.
    std::atomic<bool> loadFinished{false};
    void* data = nullptr;  // the group file's block while loaded (the runner's, handed back on release)
    std::string name;      // as the game data names it
    void* thread = nullptr;  // the loader thread's handle (thread table); null when none
    std::vector<CSoundAsset*> assets;  // the group's assets, not owned (the asset table owns them)
    CTimedGain gain{1.0f};  // the group's gain, 0 and up, fading over time; multiplies its voices
};

// Null when no group has the id.
CAudioGroup* Group_Find(int id);
// Group 0 and loaded groups.
bool Group_IsLoaded(int id);
// Current gain of the group, 1 when there is none.
float Group_Gain(int id);
// Start-up: group 0's assets are prepared one by one as they are first used (CSoundAsset::Ready).
void Group_DeferDefault();
// True while a group's loader thread is still reading (a harness waits for it, so that a run's
// loads land in the same tick every time).
bool Group_AnyLoading();
// The tick's group step: fades, finished loads and unloads.
void Group_Tick(int64_t nowNs);
// Deletes every group (shut-down).
void Group_DeleteAll();
