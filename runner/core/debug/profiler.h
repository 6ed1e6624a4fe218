#pragma once
// The frame profiler: engine passes, built-in calls and code units open marks; each mark's time and
// calls go to a node of a call tree keyed by the chain of open marks. The tree goes to a debugger as
// a profile packet (WriteCapture) and, with "-profiledump FILE SECONDS", into a text file. Game
// thread only. Times are microseconds of Timing_GetTime.
#include <cstdint>

#include "runner/core/core_state.h"

struct IBuffer;

// Mark key: (group << 28) | id. Shown outside the profiler as group x 100000 + id.
constexpr int kProfileGroupBuiltin = 0;  // id: row of the built-in table
constexpr int kProfileGroupCode = 1;     // id: code index
constexpr int kProfileGroupEngine = 6;   // id: a ProfileMarker

enum ProfileMarker : int {
    kMarkHandleCollision = 0,
    kMarkCollisionInstance = 1,
    kMarkComputeBoundingBox = 2,
    kMarkPreciseCollision = 3,
    kMarkHandleStep = 4,
    kMarkHandleInstanceMovement = 5,
    kMarkPhysicsWorldUpdate = 6,
    kMarkUpdateActiveLists = 7,
    kMarkHandleAlarm = 8,
    kMarkHandleMouse = 9,
    kMarkHandleOther = 10,
    kMarkParticleUpdate = 11,
    kMarkDrawRoom = 12,
    kMarkDrawTheRoom = 13,
    kMarkSpriteDraw = 15,
    kMarkSpriteDrawSimple = 16,
    kMarkRoomSpeedSync = 20,
    kMarkDoAStep = 21,
    kMarkStartFrame = 25,
    kMarkEndFrame = 26,
    kProfileMarkerCount = 27,
};
// The marker's name ("HandleStep"), null outside the table.
const char* Profiler_MarkerName(int id);

// The one byte every mark site tests is g_Core.profiler.active.

struct Profiler {
    // Prepares the run: counters reset, the tree holds only the root, nothing active. With a dump
    // file, profiling is enabled at once; a name without a folder goes into the save area. dataFile
    // names the game data file in the dump's first line.
    static void Init(const char* dumpFile, int dumpSeconds, const char* dataFile);
    static void BeginFrame();
    static void EndFrame();
    // The game step, timed and marked "DoAStep".
    static void BeginStep();
    static void EndStep();
    // Only while profiler.active is set (ProfileScope tests it); a pop with no open mark is ignored.
    static void PushMark(int group, int id);
    static void PopMark();
    static void SetEnabled(bool on);
    static void SetPaused(bool on);
    static bool IsPaused();
    // The profile packet into buffer (typed writes), then a new collection starts.
    static void WriteCapture(IBuffer* buffer);
    // Writes the dump file (overwritten); the collection goes on.
    static void DumpToFile();
    // At the end of the game: one last dump when dumping.
    static void Finish();
    // At shutdown: everything is freed; Init is needed again.
    static void Free();

    static int32_t FrameCount();
    // The profiler's own time in the previous frame, which the frame loop leaves out of its timing.
    static int64_t LastFrameOverhead();
    // The dump file's resolved path, empty when not dumping.
    static const char* DumpPath();
};

// Opens a mark while the profiler is active and closes it when the scope is left, also when an
// exception unwinds through it.
class ProfileScope {
public:
    ProfileScope(int group, int id) : m_open(g_Core.profiler.active != 0) {
        if (m_open) Profiler::PushMark(group, id);
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
    ~ProfileScope() {
        if (m_open) Profiler::PopMark();
    }

private:
    bool m_open;
};
