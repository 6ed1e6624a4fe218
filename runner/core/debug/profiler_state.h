#pragma once
// The profiler's one record, shared by its collection and its dump.
#include <cstdint>
#include <string>
#include <vector>

struct ProfileNode {
    uint32_t key = 0;          // Profiler_Key(group, id); 0 for the root
    uint64_t calls = 0;        // times the mark was opened under its parent
    uint64_t time = 0;         // microseconds, the profiler's own time left out
    int32_t firstChild = -1;   // index in nodes of the first child; -1: none
    int32_t nextSibling = -1;  // index in nodes of the next child of the same parent; -1: last
};

struct ProfileOpenMark {
    int32_t node;   // index in nodes
    int64_t start;  // µs when opened, the profiler's own time left out
};

struct ProfilerState {
    // The one byte every mark site tests: set only while the profiler collects this frame.
    uint8_t active = 0;
    bool initialised = false;  // Init ran
    bool enabled = false;  // collecting (marks are recorded)
    bool suspended = false;  // paused by the game: frames are not counted
    bool inFrame = false;  // between BeginFrame and EndFrame
    bool dumping = false;  // writes a dump every dumpSeconds to dumpPath
    std::string dumpPath, dataFile;  // where dumps go; the data file named in them
    int32_t dumpSeconds = 0;  // seconds between dumps; 0: none
    int64_t lastDump = 0;  // µs time of the last dump
    bool lastDumpKnown = false;  // lastDump holds a time (set by the first frame)
    int32_t frames = 0;  // frames collected
    int64_t frameTotal = 0;  // in-frame time
    int64_t tickTotal = 0;   // frame-to-frame time
    int64_t stepStart = 0, stepTotal = 0, lastStep = 0;  // µs: the step's start, all steps, the last step
    int64_t frameStart = 0;  // 0: no previous frame start
    int64_t overhead = 0, lastOverhead = 0;  // µs the profiler itself took this frame and the last
    int32_t current = 0;  // the node marks open under now; 0 is the root
    std::vector<ProfileNode> nodes;  // the call tree, the root first
    std::vector<ProfileOpenMark> stack;  // marks open now, innermost last
};
ProfilerState& Profiler_State();

inline uint32_t Profiler_Key(int group, int id) { return (uint32_t(group) << 28) | (uint32_t(id) & 0x0FFFFFFFu); }
inline int Profiler_KeyGroup(uint32_t key) { return int(key >> 28); }
inline int Profiler_KeyId(uint32_t key) { return int(key & 0x0FFFFFFFu); }
