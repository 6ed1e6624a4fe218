#pragma once
// Bytecode games the debugger tests break and step in, and what they compare: where the interpreter
// paused and the words the code holds.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "runner/core/code.h"
#include "runner/core/vm/vm_code_entries.h"
#include "tests/support/bytecode_game.h"

namespace debuggames {

// Where the interpreter paused: the unit's name and the instruction's offset.
struct Pause {
    std::string unit;
    int32_t at;
    bool operator==(const Pause& o) const { return unit == o.unit && at == o.at; }
};
inline std::ostream& operator<<(std::ostream& out, const Pause& p) { return out << p.unit << "@" << p.at; }

inline uint32_t WordAt(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Runs unit index as a script unit through the code execution, as event dispatch does.
inline void RunUnit(int index) {
    CCode unit(index, CODE_KIND_SCRIPT - 1);
    RValue result{};
    RValue_InitUnset(&result);
    Code_Execute(nullptr, nullptr, &unit, &result);
    RValue_Destroy(&result);
}
// The unit's bytecode in the loaded game data (where breakpoints go).
inline uint8_t* CodeOf(int index) { return const_cast<uint8_t*>(VMCode_Entry(index)->bytecode); }

// "a = 1" then "b = 2" (two lines once a debug text is given).
constexpr const char* kTwoLines = R"(
    push.i 1
    conv.i.v
    pop.v.v global.a
    push.i 2
    conv.i.v
    pop.v.v global.b
)";

inline vmasm::GameCode WithScripts(std::vector<vmasm::ScriptCode> scripts) {
    vmasm::GameCode game;
    game.create = "push.i 0\npopz.i";
    game.scripts = std::move(scripts);
    return game;
}

// scr_main: "scr_callee()" then "y = 2"; scr_callee: "c = 1" then "d = 2", each with its own text.
inline vmasm::GameCode CallerAndCallee() {
    vmasm::GameCode game = WithScripts({{"scr_main", R"(
        call.i scr_callee 0
        popz.v
        push.i 2
        conv.i.v
        pop.v.v global.y
    )"},
                                        {"scr_callee", kTwoLines}});
    game.debug[1] = {"scr_callee()\ny = 2\n", {{0, 0}, {12, 13}}};
    game.debug[2] = {"c = 1\nd = 2\n", {{0, 0}, {16, 6}}};
    return game;
}

}  // namespace debuggames
