#pragma once
// A small assembler for interpreter tests: one instruction a line, written as the bytecode listing
// names it ("push.i 5", "conv.i.v", "pop.v.v self.x", "push.s \"hi\"", "dup.v 0"), or "word 0x..."
// for a raw word. Variable operands are TARGET.NAME: TARGET is self, other, all, noone, global,
// builtin, local, localself, stack, stackkey, argscope, unset, arg, static or a number, or "?"
// for a target taken from the stack; NAME is a variable name (linked by name through the variable
// chunk) or #id; a trailing "[]" takes an array index from the stack. A string constant names a
// text of `strings`, whose position is its string-table index. "NAME:" on a line of its own is a
// label; branches and with-blocks (b, bt, bf, pushenv, popenv) name one ("b loop"), "popenv.exit"
// leaves a with-block early and "push.i @NAME" pushes a label's code offset. "call.i NAME ARGC"
// calls a function linked by name (a built-in, script or extension function; "#id" for a raw id);
// "set.T.T lt|le|eq|ne|ge|gt" compares; "break.e SUB" runs a break sub-operation and
// "break.i SUB OPERAND" one with an operand word. Throws std::invalid_argument.
#include <cstdint>
#include <string>
#include <vector>

namespace vmasm {

struct VariableUse {
    std::string name;
    uint32_t at = 0;  // offset of the instruction in the unit
};

struct Unit {
    std::vector<uint8_t> bytes;
    std::vector<VariableUse> variables;
    std::vector<VariableUse> functions;  // at: the call instruction
    std::string Hex() const;
};

Unit Assemble(const std::string& source, const std::vector<std::string>& strings = {});

}  // namespace vmasm
