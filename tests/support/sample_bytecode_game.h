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

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "tests/support/bytecode_assembler.h"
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

inline std::vector<std::string> Strings(const Options& o) {
    std::vector<std::string> texts = {"sum ", "game end after ", " steps, marker ", "arguments "};
    if (!o.screenshot.empty()) texts.push_back(o.screenshot);
    return texts;
}

// The manifest; `at` gives each unit's bytecode file offset (empty: not known yet, links at 0).
inline std::string Manifest(const Options& o, const std::vector<Unit>& units, const std::vector<vmasm::Unit>& code,
                            const std::vector<uint32_t>& at) {
    std::string entries, variables, functions, texts;
    for (size_t u = 0; u < units.size(); ++u) {
        entries += (u ? ", " : "") + std::string(R"({"name": ")") + units[u].name + R"(", "locals": 2, "arguments": )" +
                   std::to_string(units[u].arguments) + R"(, "bytecode": ")" + code[u].Hex() + "\"}";
        const uint32_t base = at.empty() ? 0 : at[u];
        for (const vmasm::VariableUse& use : code[u].variables)
            variables += (variables.empty() ? "" : ", ") + std::string(R"({"name": ")") + use.name +
                         R"(", "kind": -1, "occurrences": 1, "first": )" + std::to_string(at.empty() ? 0 : base + use.at) + "}";
        // A call's operand word follows its instruction word.
        for (const vmasm::VariableUse& use : code[u].functions)
            functions += (functions.empty() ? "" : ", ") + std::string(R"({"name": ")") + use.name +
                         R"(", "occurrences": 1, "first": )" + std::to_string(at.empty() ? 0 : base + use.at + 4) + "}";
    }
    for (const std::string& s : Strings(o)) texts += (texts.empty() ? "\"" : ", \"") + s + "\"";
    return R"({"general": {"name": "SampleGame", "debug_disabled": )" + std::string(o.debugBuild ? "false" : "true") +
           R"(, "debugger_port": )" + std::to_string(o.debuggerPort) + R"(}, "strings": [)" + texts + R"(], "code": [)" + entries +
           R"(], "objects": [{"name": "obj_counter", "events": [{"type": "Create", "number": 0, "code": 0},)"
           R"( {"type": "Step", "number": 0, "code": 1}]},)"
           R"( {"name": "obj_marker", "events": [{"type": "Create", "number": 0, "code": 2}, {"type": "Other", "number": 3, "code": 3}]}],)"
           R"( "rooms": [{"name": "rm_sample", "speed": 60, "instances": [{"x": 10, "y": 10, "object": "obj_counter"},)"
           R"( {"x": 20, "y": 20, "object": "obj_marker"}]}], "scripts": [{"name": "scr_sum", "code": 4}],)"
           R"( "variables": {"entries": [)" + variables + R"(]}, "functions": [)" + functions + "]}";
}

// Builds the game twice: the second time the variable and function links name their places in the
// code.
inline std::vector<uint8_t> Build(const Options& o = {}) {
    const std::vector<Unit> units = Units(o);
    std::vector<vmasm::Unit> code;
    for (const Unit& u : units) code.push_back(vmasm::Assemble(u.source, Strings(o)));
    const GameDataFile probe = GameDataFile::FromBytes(GameData_BuildFromManifestText(Manifest(o, units, code, {})));
    std::vector<uint32_t> at;
    for (const CodeEntryRecord& e : GameData_ReadCode(probe, *probe.Find(GameData_Tag("CODE")), kGameDataFormatVersion))
        at.push_back(e.bytecodeOffset);
    return GameData_BuildFromManifestText(Manifest(o, units, code, at));
}

}  // namespace samplegame
