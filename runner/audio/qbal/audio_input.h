#pragma once
// Audio inputs: capture devices opened by name under handles from a pool that hands out the oldest
// released handle first.
#include <deque>
#include <string>

struct ALCdevice_struct;

// One opened capture device.
struct CAudioInput {
    std::string name;                    // the device's name as enumerated
    ALCdevice_struct* device = nullptr;  // owned: closed when the input is forgotten
    bool capturing = false;              // started and not stopped
};

// Handles: the oldest released one first, else the next value of the counter.
struct AudioInputHandles {
    int next = 0;               // the handle taken when none was released
    std::deque<int> released;   // oldest first
    int Take() {
        if (released.empty()) return next++;
        const int h = released.front();
        released.pop_front();
        return h;
    }
    void Release(int h) { released.push_back(h); }
};

// Shut-down: every capturing input stops, and all inputs are forgotten.
void Input_DeleteAll();
