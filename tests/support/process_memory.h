#pragma once
// The process's own memory figures, for tests that bound what a call may hold.
#include <cstring>
#include <fstream>
#include <string>

namespace vhtest {

// A line of /proc/self/status in KiB (VmRSS: resident now, VmHWM: the peak), -1 when it cannot be read.
inline long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// Makes the peak resident size the present one, so a peak read after is that of what ran between.
inline bool ResetPeakResident() { return bool(std::ofstream("/proc/self/clear_refs") << "5"); }

}  // namespace vhtest
