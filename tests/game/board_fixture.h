#pragma once
// The board room entered as the end of a day enters it (its instances' Create, then the room's
// creation code) on a new game's levels, its steps run by the frame loop.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace board_test {

// A new game's levels, then what each case changes.
inline const char* const kLevels[] = {"up_cola", "up_kibbeh", "up_fryer",  "up_patata", "up_heater", "up_fries",
                               "up_debs", "up_bread",  "up_juice",  "up_paket",  "up_fill",   "up_cup",
                               "up_dont", "up_man",    "up_wasa3",  "up_bg",     "up_basbousa", "up_knife"};
inline const double kNewGame[] = {-1, -1, 0, 0, -1, -1, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, -1, 0};
inline const double kTop[] = {2, 0, 2, 2, 2, 2, 1, 1, 0, 2, 2, 2, 2, 1, 2, 2, 0, 2};

// audio_group_load and audio_group_unload seen while one lives ("load N", "unload N"): a group with no
// sounds in this data file cannot be loaded, so whether it is loaded tells nothing of the calls.
class GroupCalls {
public:
    GroupCalls() {
        Calls().clear();
        Wrap("audio_group_load", &Load, &OriginalLoad());
        Wrap("audio_group_unload", &Unload, &OriginalUnload());
    }
    ~GroupCalls() {
        Builtin_ReplaceHandler("audio_group_load", OriginalLoad());
        Builtin_ReplaceHandler("audio_group_unload", OriginalUnload());
    }
    GroupCalls(const GroupCalls&) = delete;
    GroupCalls& operator=(const GroupCalls&) = delete;
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static bool Saw(const std::string& call) {
        for (const std::string& c : Calls())
            if (c == call) return true;
        return false;
    }

private:
    static BuiltinHandler& OriginalLoad() {
        static BuiltinHandler h = nullptr;
        return h;
    }
    static BuiltinHandler& OriginalUnload() {
        static BuiltinHandler h = nullptr;
        return h;
    }
    static void Wrap(const char* name, BuiltinHandler with, BuiltinHandler* original) {
        int id = -1;
        if (!Function_ResolveName(name, &id)) return;
        *original = Builtin_EntryAt(id)->handler;
        Builtin_ReplaceHandler(name, with);
    }
    static void Load(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
        Calls().push_back("load " + std::to_string(int(RValue_ToReal(&args[0]))));
        OriginalLoad()(result, self, other, argc, args);
    }
    static void Unload(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
        Calls().push_back("unload " + std::to_string(int(RValue_ToReal(&args[0]))));
        OriginalUnload()(result, self, other, argc, args);
    }
};

// os_is_network_connected answers `connected` while one lives.
class Network {
public:
    explicit Network(bool connected) {
        Connected() = connected;
        int id = -1;
        if (!Function_ResolveName("os_is_network_connected", &id)) return;
        Original() = Builtin_EntryAt(id)->handler;
        Builtin_ReplaceHandler("os_is_network_connected", &Answer);
    }
    ~Network() {
        if (Original()) Builtin_ReplaceHandler("os_is_network_connected", Original());
    }
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

private:
    static bool& Connected() {
        static bool connected = true;
        return connected;
    }
    static BuiltinHandler& Original() {
        static BuiltinHandler h = nullptr;
        return h;
    }
    static void Answer(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
        RValue_AssignReal(result, Connected() ? 1 : 0);
    }
};

class Board : public KitchenTest {
protected:
    // The game booted on a new game's levels in English, on day 5 of 150 seconds, a 1600 x 900 view.
    void Boot() {
        K().NullDevice(true);
        K().Boot();
        for (size_t k = 0; k < std::size(kLevels); ++k) K().SetGlobal(kLevels[k], kNewGame[k]);
        K().SetGlobal("up_thief", -1);
        K().SetGlobal("up_sh7ad", -1);
        K().SetGlobal("lang", 1);
        K().SetGlobal("day", 5);
        K().SetGlobal("time", 150);
        K().SetGlobal("coins", 100);
        K().SetGlobal("rated", 0);
        View(1600, 900);
    }
    void View(double w, double h) {
        K().SetGlobal("width", w);
        K().SetGlobal("height", h);
        K().SetGlobal("x1", 0);
        K().SetGlobal("x2", w);
        K().SetGlobal("y1", 0);
        K().SetGlobal("y2", h);
        K().SetGlobal("wh_ratio", w / h);
    }
    // Goes to the board room (again) and runs the step that enters it; the board.
    CInstance* Enter() {
        if (!K().Booted()) Boot();
        K().Call("room_goto", {double(asset::room_board)});
        K().Step();
        m_entered = K().Steps();
        return One(asset::obj_board);
    }
    double V(CInstance* i, const char* name) { return K().Var(i, name); }
    std::string S(CInstance* i, const char* name) {
        LocalValue v = vhl::Read(i, Code_Variable_Find(name));
        return RValue_Kind(v.get()) == KIND_STRING ? RValueString_Text(v.get()->str) : "?";
    }
    // Record lines holding text, made in the step `after` steps past the entering one.
    std::vector<std::string> At(int after, const std::string& text) {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(m_entered + after) + " ";
        for (const std::string& l : K().Lines(text))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // The draw lines of the next frame.
    std::vector<std::string> Frame() {
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        return K().Lines(" draw ");
    }
    int m_entered = 0;
};

inline bool Near(double a, double b, double within = 0.005) { return std::abs(a - b) <= within; }

// The numbers of the frame's draw call of a text: x, y, then those after the text.
inline std::vector<double> Drawn(const std::vector<std::string>& frame, const std::string& text) {
    const std::string quoted = "\"" + text + "\"";
    for (const std::string& l : frame) {
        const size_t at = l.find(quoted);
        if (at == std::string::npos || l.find("draw_text_transformed ") == std::string::npos) continue;
        std::vector<double> out;
        std::istringstream head(l.substr(l.find("draw_text_transformed ") + 22, at - l.find("draw_text_transformed ") - 22));
        for (double v; head >> v;) out.push_back(v);
        std::istringstream tail(l.substr(at + quoted.size()));
        for (double v; tail >> v;) out.push_back(v);
        return out;
    }
    return {};
}

}  // namespace board_test
