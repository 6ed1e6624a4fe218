#pragma once
// The profiler's one record, shared by its collection and its dump.
#include <cstdint>
#include <string>
#include <vector>

struct ProfileNode {
    uint32_t key = 0;
    uint64_t calls = 0;
    uint64_t time = 0;  // microseconds, the profiler's own time left out
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
};

struct ProfileOpenMark {
    int32_t node;
    int64_t start;
};

struct ProfilerState {
    bool initialised = false;
    bool enabled = false;
    bool suspended = false;
    bool inFrame = false;
    bool dumping = false;
    std::string dumpPath, dataFile;
    int32_t dumpSeconds = 0;
    int64_t lastDump = 0;
    bool lastDumpKnown = false;
    int32_t frames = 0;
    int64_t frameTotal = 0;  // in-frame time
    int64_t tickTotal = 0;   // frame-to-frame time
    int64_t stepStart = 0, stepTotal = 0, lastStep = 0;
    int64_t frameStart = 0;  // 0: no previous frame start
    int64_t overhead = 0, lastOverhead = 0;
    int32_t current = 0;
    std::vector<ProfileNode> nodes;
    std::vector<ProfileOpenMark> stack;
};
ProfilerState& Profiler_State();

inline uint32_t Profiler_Key(int group, int id) { return (uint32_t(group) << 28) | (uint32_t(id) & 0x0FFFFFFFu); }
inline int Profiler_KeyGroup(uint32_t key) { return int(key >> 28); }
inline int Profiler_KeyId(uint32_t key) { return int(key & 0x0FFFFFFFu); }
