#pragma once
// The game's headless harness: the real data file with the game linked in, run in this process on an
// offscreen window with dummy audio, its steps unpaced and its random numbers seeded. It drives the
// game through the runner's own paths (input handlers, the frame loop's ticks, built-ins through the
// call gate) and records, a line per event with its step: rooms, instances created and destroyed,
// sounds played, stopped and paused, gain changes, haptics requests, saves and runtime errors, and,
// when asked, the draw calls of each frame.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/base/builtin_link.h"
#include "runner/core/rvalue_local.h"

class CInstance;
class QBObjectBase;

namespace kitchen {

class Harness {
public:
    // `scratch` holds the save area (and nothing else of the harness's).
    explicit Harness(std::filesystem::path scratch, std::string data = VH_GAME_DATA);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Before the game boots.
    void Window(int width, int height);
    void Seed(uint32_t seed);
    // Starts the game (room 0's start-up object runs); later calls do nothing. The calls below boot
    // the game first when it has not booted.
    void Boot();
    bool Booted() const { return m_booted; }

    void SetGlobal(const std::string& name, double value);
    double Global(const std::string& name);
    LocalValue GlobalValue(const std::string& name);
    // Goes to the kitchen (room 2) and runs the step that enters it.
    void Start();
    // Pointer devices 0..2 at room positions; the change is seen by the next step.
    void Press(int device, double x, double y);
    void Move(int device, double x, double y);
    void Release(int device);
    // A key pressed before the next step and let go after it.
    void Key(int key);
    void Step(int count = 1);
    int Steps() const { return m_step; }
    int Room() const;

    // A built-in called through the call gate with self (null: the global scope).
    LocalValue Call(const char* builtin, std::initializer_list<game::Arg> args, QBObjectBase* self = nullptr);
    double CallReal(const char* builtin, std::initializer_list<game::Arg> args, QBObjectBase* self = nullptr) {
        LocalValue v = Call(builtin, args, self);
        return RValue_ToReal(v.get());
    }
    // instance_create_depth through the call gate; null when nothing was made.
    CInstance* Create(int object, double x, double y, double depth);
    // Live, active instances of an object, in instance order (a deactivated one is left out at
    // once, before the step moves it off the active list).
    std::vector<CInstance*> Instances(int object) const;
    double Var(CInstance* instance, const char* name);
    void SetVar(CInstance* instance, const char* name, double value);

    // While on, every call of a draw_* built-in is recorded ("draw <name> <arguments>", texts quoted).
    void RecordDraws(bool on) { m_recordDraws = on; }
    bool RecordingDraws() const { return m_recordDraws; }

    // Runs the script's lines (seed, window, set global.<name>, start, press, move, release, key, step,
    // draws on|off);
    // false with the line and its fault in *error.
    bool RunScript(const std::string& text, std::string* error);

    const std::vector<std::string>& Record() const { return m_record; }
    // Record lines holding `text`.
    std::vector<std::string> Lines(const std::string& text) const;
    std::vector<std::string> Errors() const { return Lines(" error "); }
    void ClearRecord() { m_record.clear(); }

    // Used by the recorders.
    void Add(const std::string& line);

private:
    void Tick();
    void Observe();
    void RoomToWindow(double x, double y, int* wx, int* wy) const;

    std::filesystem::path m_scratch;
    std::string m_data;
    int m_width = 1600, m_height = 780;
    uint32_t m_seed = 1;
    bool m_booted = false;
    bool m_recordDraws = false;
    int m_step = 0;
    int m_room = -1;
    std::vector<int> m_keysToRelease;
    struct Seen {
        int32_t object;
        float x, y, depth;
    };
    std::vector<std::pair<int32_t, Seen>> m_seen;
    std::vector<std::string> m_record;
};

}  // namespace kitchen
