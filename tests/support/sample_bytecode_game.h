#pragma once
// A small game whose code is all bytecode, for the runner without compiled code. Room "rm_sample"
// holds obj_counter and obj_marker. obj_counter's Create calls scr_sum(2, 3, 4) and prints
// "sum 9"; its Step counts the steps and ends the game at the third. obj_marker's Create sets its
// value to 7 and its Game End event prints "game end after 3 steps, marker 7". scr_sum prints
// "arguments N" with its argument count and returns the sum of its three arguments. Header only:
// its includers link the gamedata tool.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/bytecode_assembler.h"
#include "tools/gamedata/manifest.h"

namespace samplegame {

struct Options {
    bool debugBuild = false;  // a data file built for debugging (the debugger link waits for its debugger)
    uint32_t debuggerPort = 6502;
    std::string screenshot;  // when set, screen_save writes this file at the second step
};

struct Unit {
    std::string name, source;
    int arguments = 0;
};

inline std::vector<Unit> Units(const Options& o) {
    const std::string shot = o.screenshot.empty() ? "" : R"(
        push.v global.steps
        push.i 2
        conv.i.v
        set.v.v eq
        bf counted
        push.s ")" + o.screenshot + R"("
        conv.s.v
        call.i screen_save 1
        popz.v
    counted:)";
    return {
        {"obj_counter_Create", R"(
            push.i 4
            conv.i.v
            push.i 3
            conv.i.v
            push.i 2
            conv.i.v
            call.i scr_sum 3
            pop.v.v global.sum
            push.i 0
            conv.i.v
            pop.v.v global.steps
            push.s "sum "
            conv.s.v
            push.v global.sum
            call.i string 1
            add.v.v
            call.i show_debug_message 1
            popz.v
        )"},
        {"obj_counter_Step", R"(
            push.v global.steps
            push.i 1
            conv.i.v
            add.v.v
            pop.v.v global.steps)" + shot + R"(
            push.v global.steps
            push.i 3
            conv.i.v
            set.v.v eq
            bf done
            call.i game_end 0
            popz.v
        done:
            push.i 0
            popz.i
        )"},
        {"obj_marker_Create", R"(
            push.i 7
            conv.i.v
            pop.v.v self.value
        )"},
        {"obj_marker_GameEnd", R"(
            push.s "game end after "
            conv.s.v
            push.v global.steps
            call.i string 1
            add.v.v
            push.s " steps, marker "
            conv.s.v
            add.v.v
            push.v self.value
            call.i string 1
            add.v.v
            call.i show_debug_message 1
            popz.v
        )"},
        {"scr_sum", R"(
            push.s "arguments "
            conv.s.v
            push.v builtin.argument_count
            call.i string 1
            add.v.v
            call.i show_debug_message 1
            popz.v
            push.v arg.argument0
            push.v arg.argument1
            add.v.v
            push.v arg.argument2
            add.v.v
            ret.v
        )", 3},
    };
}

// The manifest: the code entries name what their instructions use, and the tool links them.
inline std::string Manifest(const Options& o) {
    std::vector<vmasm::CodeUnit> code;
    for (const Unit& u : Units(o)) code.push_back({u.name, u.arguments, 2, 0, vmasm::Assemble(u.source)});
    return R"({"general": {"name": "SampleGame", "debug_disabled": )" + std::string(o.debugBuild ? "false" : "true") +
           R"(, "debugger_port": )" + std::to_string(o.debuggerPort) + R"(}, "code": )" + vmasm::CodeEntriesJson(code) +
           R"(, "objects": [{"name": "obj_counter", "events": [{"type": "Create", "number": 0, "code": 0},)"
           R"( {"type": "Step", "number": 0, "code": 1}]},)"
           R"( {"name": "obj_marker", "events": [{"type": "Create", "number": 0, "code": 2}, {"type": "Other", "number": 3, "code": 3}]}],)"
           R"( "rooms": [{"name": "rm_sample", "speed": 60, "instances": [{"x": 10, "y": 10, "object": "obj_counter"},)"
           R"( {"x": 20, "y": 20, "object": "obj_marker"}]}], "scripts": [{"name": "scr_sum", "code": 4}]})";
}

inline std::vector<uint8_t> Build(const Options& o = {}) { return GameData_BuildFromManifestText(Manifest(o)); }

}  // namespace samplegame
