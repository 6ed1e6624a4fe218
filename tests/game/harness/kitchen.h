#pragma once
// The game's headless harness: the real data file with the game linked in, run in this process on an
// offscreen window, its steps unpaced and its random numbers seeded. A run repeats exactly: the
// runner's clock moves 1/60 s a step, sound is mixed and streams are decoded a step at a time on an
// offline device, and texture groups and sound groups finish loading in the step that asks (or the
// next). It drives the game through the runner's own paths (input handlers, the frame loop's ticks,
// built-ins through the call gate) and records, a line per event with its step: rooms, instances
// created and destroyed, sounds played, stopped and paused, gain changes, haptics requests, saves and
// runtime errors, and, when asked, the draw calls of each frame.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/base/builtin_link.h"
#include "platform/window/monitors.h"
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
    // The window made as the game makes it (its base size fitted to a primary screen of this size)
    // in place of the forced size; the window's size is then whatever the fit gave.
    void Screen(int width, int height);
    void Seed(uint32_t seed);
    // The running game's window takes a new size, as a player dragging its frame or a switch to or
    // from fullscreen gives it: the next step sees it through the window's messages.
    void ResizeWindow(int width, int height);
    // The null graphics device draws nothing (no rasterisation) and is the default: a test that looks
    // at pixels (Shot) asks for the GL device with NullDevice(false) before the game starts.
    void NullDevice(bool on);
    // Whether this game's decoded texture pages are kept for the next game in the process (on by
    // default). Off, the pages are made as a player's game makes them: on workers, pixels freed.
    void KeepPages(bool on);
    // On the GL device, whether the steps from now on draw their frames (on by default). While off,
    // a step's frame is not rasterised: the game's draw events run and its own surfaces are drawn as
    // ever, so it computes the same, but the window and the application surface are left as they
    // were. Shot needs the last step's frame drawn; a step that reads an undrawn frame into
    // something kept (a surface of the game's, a sprite, memory) is recorded as an error.
    void DrawFrames(bool on) { m_drawFrames = on; }
    // Texture groups load as the game loads them, on workers over several frames, rather than in the
    // step that asks (the default, for runs that replay alike): a picture drawn before its load is
    // refused as in a player's game. Each step first waits (60 s at most) for the workers' reads and
    // decodes, so the frames a load takes are the same in every run. Before the game starts.
    void TexturesAsTheGameLoadsThem();
    // `count` steps, the last of them drawn whatever DrawFrames says: the frame a Shot then reads.
    void StepToPicture(int count);
    // Starts the game (room 0's start-up object runs); later calls do nothing. The calls below boot
    // the game first when it has not booted.
    void Boot();
    bool Booted() const { return m_booted; }

    void SetGlobal(const std::string& name, double value);
    double Global(const std::string& name);
    LocalValue GlobalValue(const std::string& name);
    // Runs the start-up room's first step (when not yet run), goes to the kitchen (room 2) and runs
    // the step that enters it.
    void Start();
    // Pointer devices 0..2 at room positions; the change is seen by the next step.
    void Press(int device, double x, double y);
    void Move(int device, double x, double y);
    void Release(int device);
    // A key pressed before the next step and let go after it.
    void Key(int key);
    void Step(int count = 1);
    int Steps() const { return m_step; }
    // Steps until a record line made from now on holds `text`; false (the steps run) when none did
    // within `limit` steps.
    bool Until(const std::string& text, int limit);
    // `count` steps of seeded random presses, drags and releases of devices 0..2 inside the window,
    // never in the top 100 room units; every device is let go at the end.
    void Monkey(int count);
    // The last frame, as the window shows it, written as <folder>/<name>.png; the file's path. Only
    // the GL device has a frame to read.
    std::filesystem::path Shot(const std::string& name);
    void ShotFolder(std::filesystem::path folder) { m_shots = std::move(folder); }
    // A record line "mem instances N gc_objects N gc_bytes N textures N texture_bytes N surfaces N
    // sprites N fonts N voices N", after a full collection; the line without its step.
    std::string Mem();
    int Room() const;

    // The window pixel that maps back to a room point (the nearest one when none does exactly).
    void RoomToWindow(double x, double y, int* wx, int* wy) const;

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

    // Runs the script's lines (seed, window, device null|gl, set global.<name>, start, press, move,
    // release, key, step, draws on|off, textures game, until <text> <steps>, monkey n, shot <name>, mem, and the
    // rooms between days' boot, goto c, answer TEXT|cancel, network on|off, glyphs);
    // false with the line and its fault in *error.
    bool RunScript(const std::string& text, std::string* error);

    // The rooms between days (between_days.cpp). Each is written to the input recorder while it
    // records, so a recorded run replays the same.
    // scr_fade_in(code) through the call gate, then steps until the code's room is entered (again,
    // when the game is in it); false when it was not within `limit` steps.
    bool Goto(int code, int limit = 600);
    // The next input form (the open one, if any) is answered with `text` (nullopt: cancelled) at its
    // next poll; other forms are answered as the console answers them.
    void Answer(const std::optional<std::string>& text);
    // Input forms wait for an Answer from now on (else a form nobody answers is cancelled at once):
    // a replay's answer comes steps after its form opened. A script with an answer line does this
    // before its first line.
    void AwaitAnswers();
    // os_is_network_connected answers `on` from now on.
    void Network(bool on);
    // A record line "glyph-miss FONT U+XXXX" for each font and code point drawn without a glyph
    // since the last call (or the boot); the lines.
    std::vector<std::string> Glyphs();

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

    std::filesystem::path m_scratch;
    std::string m_data;
    int m_width = 1600, m_height = 780;
    // The screen the window is fitted to: Screen()'s, or one with room for the forced size, so the
    // window (and the frame it shows) is made at that size from the start.
    std::vector<MonitorRect> m_screen;
    bool m_fit = false;
    uint32_t m_seed = 1;
    bool m_booted = false;
    bool m_recordDraws = false;
    bool m_nullDevice = true;
    bool m_drawFrames = true;
    bool m_texturesAsGame = false;
    bool m_keepPages = true;
    std::filesystem::path m_shots = ".";
    uint32_t m_monkey = 0;  // the monkey's own random state, so the game's draws stay as they were
    bool m_monkeyDown[3] = {};
    int m_step = 0;
    int m_room = -1;
    std::vector<int> m_keysToRelease;
    struct Seen {
        int32_t object;
        float x, y, depth;
    };
    std::vector<std::pair<int32_t, Seen>> m_seen;
    std::vector<std::pair<int32_t, Seen>> m_seenNow;  // each step's list, its storage kept
    std::vector<std::string> m_record;
    // What the between-days commands installed, let go with the harness.
    void EndBetweenDays();
    bool RunBetweenDaysCommand(const std::vector<std::string>& words, const std::string& line);
    void PrepareBetweenDays(const std::string& script);
};

}  // namespace kitchen
