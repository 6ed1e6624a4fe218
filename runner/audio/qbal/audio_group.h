#pragma once
// Audio groups: sets of assets whose sample data is loaded and released together.
#include <atomic>
#include <string>
#include <vector>

#include "runner/audio/qbal/timed_gain.h"

class CSoundAsset;

struct CAudioGroup {
    int state = 0;  // 0 unloaded, 1 loading, 2 loaded, 3 unloading
    int id = 0;
    int work = 0;
    std::atomic<int> progress{0};
    bool threadStarted = false;
    std::atomic<bool> loadFinished{false};
    void* data = nullptr;
    std::string name;
    void* thread = nullptr;
    std::vector<CSoundAsset*> assets;
    CTimedGain gain{1.0f};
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
