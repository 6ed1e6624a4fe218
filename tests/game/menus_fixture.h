#pragma once
// The game between days, played through the harness: booted from room 0 as a player starts it, rooms
// reached through scr_fade_in, presses through the input path; the sound-group and texture-group
// built-ins logged in call order when a test asks.
#include <map>
#include <string>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace menus_test {

inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}
inline std::map<std::string, BuiltinHandler>& Originals() {
    static std::map<std::string, BuiltinHandler> originals;
    return originals;
}
// "audio_group_load 3", "texturegroup_load tg_board": the call, then the built-in as it was.
inline void LogCall(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    const std::string name = Builtin_CurrentName();
    std::string line = name;
    for (int i = 0; i < argc; ++i) {
        if (RValue_Kind(&args[i]) == KIND_STRING)
            line += std::string(" ") + RValueString_Text(args[i].str);
        else
            line += " " + std::to_string(int(RValue_ToReal(&args[i])));
    }
    CallLog().push_back(line);
    Originals()[name](result, self, other, argc, args);
}
inline std::string Call(const char* name, double index) { return std::string(name) + " " + std::to_string(int(index)); }

}  // namespace menus_test

class MenusTest : public KitchenTest {
protected:
    void SetUp() override { K().NullDevice(true); }
    void TearDown() override {
        for (const auto& [name, handler] : menus_test::Originals()) Builtin_ReplaceHandler(name.c_str(), handler);
        menus_test::Originals().clear();
        KitchenTest::TearDown();
    }
    // Logs the group built-ins from now on.
    void LogGroups() {
        K().Boot();
        menus_test::CallLog().clear();
        for (const char* name :
             {"audio_group_load", "audio_group_unload", "audio_group_stop_all", "audio_stop_sound", "texturegroup_load"}) {
            int id = -1;
            ASSERT_TRUE(Function_ResolveName(name, &id)) << name;
            if (!menus_test::Originals().count(name)) menus_test::Originals()[name] = Builtin_EntryAt(id)->handler;
            Builtin_ReplaceHandler(name, menus_test::LogCall);
        }
    }
    // Boots as a player starts the game and steps until `room` is entered.
    void BootTo(int room, int limit = 200) {
        K().Boot();
        Until([&] { return K().Room() == room; }, limit);
    }
    // scr_fade_in(code) through the call gate, then steps until `room` is entered (again, when the
    // game is in it).
    void Goto(double code, int room) {
        K().Call("script_execute", {K().CallReal("asset_get_index", {"scr_fade_in"}), code});
        ASSERT_TRUE(K().Until(" room " + std::to_string(room), 200)) << "room " << room << " not entered";
    }
    void RunScript(const char* name) { K().Call("script_execute", {K().CallReal("asset_get_index", {name})}); }
    std::string Str(CInstance* i, const char* name) {
        LocalValue v = vhl::Read(i, Code_Variable_Find(name));
        return RValue_Kind(v.get()) == KIND_STRING ? RValueString_Text(v->str) : "";
    }
    // Presses and lets go at (x, y): the press is seen in the returned step.
    int PressAt(double x, double y) {
        K().Press(0, x, y);
        K().Step();
        const int step = K().Steps();
        K().Release(0);
        return step;
    }
    // Steps of the record lines "sound <sound> ..." from step `from` on.
    std::vector<int> Played(double sound, int from = 0) {
        std::vector<int> steps;
        for (const RecordLine& l : Lines("sound", sound, from)) steps.push_back(l.step);
        return steps;
    }
};
