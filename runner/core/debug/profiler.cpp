/*
 * Times nested marks per frame and adds them up in a tree of nodes, each identified by its key and
 * the marks around it. BeginFrame decides whether the frame is measured, PushMark and PopMark walk
 * down and up the tree, and EndFrame adds to the totals. WriteCapture sends the result and starts
 * a new collection; a dump file can be written at intervals and at Finish. Init must run first, as
 * it creates the root node.
 */
#include "runner/core/debug/profiler.h"

#include "runner/core/base/timing.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/core_state.h"
#include "runner/core/debug/profiler_state.h"
#include "runner/core/files/file_system.h"
#include "runner/core/files/save_area.h"
#include "runner/core/memory_manager.h"

namespace {
// The position in this list is the marker id, so its order must match the ids.
constexpr const char* kMarkerNames[kProfileMarkerCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};

void ResetCollection(ProfilerState& s) {
    s.frames = 0;
    s.frameTotal = s.tickTotal = s.stepTotal = 0;
    s.stack.clear();
    s.nodes.clear();
    s.nodes.reserve(128);
    s.stack.reserve(10);
    // Node 0 is the root and must exist before any mark. Links are indexes, because the vector
    // moves its nodes as it grows; this is also why the open marks are cleared with them.
    s.nodes.push_back(ProfileNode{});
    s.current = 0;
}

bool HasFolder(const std::string& name) { return name.find('/') != std::string::npos; }

void WriteTyped(IBuffer* buffer, int type, double value) {
    RValue v{};
    v.real = value;
    v.kind = KIND_NUMBER;
    buffer->Write(type, &v);
}
}  // namespace

ProfilerState& Profiler_State() { return g_Core.profiler; }

const char* Profiler_MarkerName(int id) { return id >= 0 && id < kProfileMarkerCount ? kMarkerNames[id] : nullptr; }

void Profiler::Init(const char* dumpFile, int dumpSeconds, const char* dataFile) {
    ProfilerState& s = g_Core.profiler;
    s = ProfilerState{};
    s.initialised = true;
    s.dataFile = dataFile ? dataFile : "";
    s.dumpSeconds = dumpSeconds;
    ResetCollection(s);
    g_Core.profiler.active = 0;
    if (dumpFile && *dumpFile) {
        s.dumping = true;
        s.enabled = true;
        // A name containing a slash is used as it stands; a bare name is placed in the save area.
        s.dumpPath = HasFolder(dumpFile) ? std::string(dumpFile) : SaveArea_SavePath(dumpFile);
        // On a machine where the game never saved, its save area does not exist yet.
        if (!HasFolder(dumpFile) && !s.dumpPath.empty()) {
            char* folder = Support_GetDirectory(s.dumpPath.c_str());
            if (*folder) Directory_Create(folder);
            VH_FREE(folder);
        }
    }
}

void Profiler::BeginFrame() {
    ProfilerState& s = g_Core.profiler;
    if (!s.initialised || !s.enabled || s.suspended) {
        g_Core.profiler.active = 0;
        // Zero means no previous frame, so the time spent disabled or paused is not added to
        // tickTotal when measuring resumes.
        s.frameStart = 0;
        return;
    }
    g_Core.profiler.active = 1;
    s.inFrame = true;
    s.lastOverhead = s.overhead;
    s.overhead = 0;
    s.stack.clear();
    s.current = 0;
    const int64_t now = Timing_GetTime();
    // Tick time runs from one frame's start to the next and includes any wait between frames,
    // unlike frameTotal.
    if (s.frameStart != 0) s.tickTotal += now - s.frameStart;
    s.frameStart = now;
}

void Profiler::EndFrame() {
    ProfilerState& s = g_Core.profiler;
    s.inFrame = false;
    if (!g_Core.profiler.active) return;
    ++s.frames;
    const int64_t now = Timing_GetTime();
    s.frameTotal += now - s.overhead - s.frameStart;
    if (!s.dumping || s.dumpSeconds <= 0) return;
    // The first measured frame only starts the clock. With dumpSeconds at 5, a dump follows once
    // more than 5,000,000 microseconds have passed; with 0 or less, only Finish dumps.
    if (!s.lastDumpKnown) {
        s.lastDump = now;
        s.lastDumpKnown = true;
    } else if (now - s.lastDump > int64_t(s.dumpSeconds) * 1000000) {
        DumpToFile();
        s.lastDump = now;
    }
}

void Profiler::BeginStep() {
    ProfilerState& s = g_Core.profiler;
    // The overhead so far is taken off here and the overhead at the end in EndStep, so only what
    // marks cost during the step is excluded.
    s.stepStart = Timing_GetTime() - s.overhead;
    s.lastStep = 0;
    if (g_Core.profiler.active) PushMark(kProfileGroupEngine, kMarkDoAStep);
}

void Profiler::EndStep() {
    if (!g_Core.profiler.active) return;
    ProfilerState& s = g_Core.profiler;
    PopMark();
    s.lastStep = Timing_GetTime() - (s.overhead + s.stepStart);
    s.stepTotal += s.lastStep;
}

void Profiler::PushMark(int group, int id) {
    ProfilerState& s = g_Core.profiler;
    // Checks only that the root exists, not that the frame is measured; BeginStep tests active
    // itself before calling.
    if (!s.initialised) return;
    const int64_t t0 = Timing_GetTime();
    const uint32_t key = Profiler_Key(group, id);
    int32_t found = -1, last = -1;
    // Looks for the key among the current node's children only, so the same mark under two parents
    // gets two nodes. last remembers the end of the list for appending.
    for (int32_t n = s.nodes[size_t(s.current)].firstChild; n != -1; n = s.nodes[size_t(n)].nextSibling) {
        if (s.nodes[size_t(n)].key == key) {
            found = n;
            break;
        }
        last = n;
    }
    if (found == -1) {
        found = int32_t(s.nodes.size());
        ProfileNode node;
        node.key = key;
        s.nodes.push_back(node);
        if (last == -1) s.nodes[size_t(s.current)].firstChild = found;
        else s.nodes[size_t(last)].nextSibling = found;
    }
    s.current = found;
    s.stack.push_back({found, 0});
    const int64_t t1 = Timing_GetTime();
    s.overhead += t1 - t0;
    // Start is taken after this call's own cost is added. With t0 100, t1 103 and no earlier
    // overhead, start is 100; if nested marks cost 2 more and the pop comes at 150, the time is
    // 145 - 100 = 45, which is 150 - 103 - 2.
    s.stack.back().start = t1 - s.overhead;
}

void Profiler::PopMark() {
    ProfilerState& s = g_Core.profiler;
    // A pop without an open mark is ignored, as can happen after BeginFrame has cleared the stack.
    if (s.stack.empty()) return;
    const int64_t t = Timing_GetTime() - s.overhead;
    const ProfileOpenMark top = s.stack.back();
    s.stack.pop_back();
    ProfileNode& node = s.nodes[size_t(top.node)];
    ++node.calls;
    node.time += uint64_t(t - top.start);
    s.current = s.stack.empty() ? 0 : s.stack.back().node;
}

void Profiler::SetEnabled(bool on) {
    g_Core.profiler.enabled = on;
    // Switching off takes effect at once, while switching on waits for the next BeginFrame, so a
    // frame is not measured from its middle.
    if (!on) g_Core.profiler.active = 0;
}

void Profiler::SetPaused(bool on) {
    g_Core.profiler.suspended = on;
    if (on) g_Core.profiler.active = 0;
}

bool Profiler::IsPaused() { return g_Core.profiler.suspended; }

void Profiler::WriteCapture(IBuffer* buffer) {
    ProfilerState& s = g_Core.profiler;
    if (!buffer) return;
    // Resetting during a frame would drop nodes that open marks still point to, so a lone 0 is
    // sent and the collection is kept.
    if (s.inFrame || s.frames == 0) {
        WriteTyped(buffer, eBufferType_S32, 0);
        return;
    }
    WriteTyped(buffer, eBufferType_S32, s.frames);
    // Microseconds are sent as milliseconds; the node times below stay in microseconds.
    WriteTyped(buffer, eBufferType_F32, double(s.frameTotal) / 1000.0);
    WriteTyped(buffer, eBufferType_F32, double(s.stepTotal) / 1000.0);
    WriteTyped(buffer, eBufferType_F32, double(s.tickTotal) / 1000.0);
    WriteTyped(buffer, eBufferType_S32, double(s.nodes.size()));
    // A root alone is counted above but sends no records.
    if (s.nodes.size() >= 2) {
        for (const ProfileNode& n : s.nodes) {
            // Group and id share one number: group 2 with id 7 is sent as 200007.
            WriteTyped(buffer, eBufferType_U32, Profiler_KeyGroup(n.key) * 100000.0 + Profiler_KeyId(n.key));
            WriteTyped(buffer, eBufferType_U32, double(uint32_t(n.calls)));
            WriteTyped(buffer, eBufferType_U32, double(uint32_t(n.time)));
            WriteTyped(buffer, eBufferType_S32, n.firstChild);
            WriteTyped(buffer, eBufferType_S32, n.nextSibling);
        }
    }
    WriteTyped(buffer, eBufferType_U32, 0);
    ResetCollection(s);
}

void Profiler::Finish() {
    const ProfilerState& s = g_Core.profiler;
    if (s.initialised && s.dumping && !s.dumpPath.empty()) DumpToFile();
}

void Profiler::Free() {
    if (!g_Core.profiler.initialised) return;
    g_Core.profiler = ProfilerState{};
    g_Core.profiler.active = 0;
}

int32_t Profiler::FrameCount() { return g_Core.profiler.frames; }
int64_t Profiler::LastFrameOverhead() { return g_Core.profiler.lastOverhead; }
// The pointer belongs to the stored string, so Init and Free end its validity.
const char* Profiler::DumpPath() { return g_Core.profiler.dumpPath.c_str(); }
