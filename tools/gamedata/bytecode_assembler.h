#pragma once
// The bytecode assembler of `gamedata asm` and of the interpreter's tests: one instruction a line,
// written as the bytecode listing names it ("push.i 5", "conv.i.v", "pop.v.v self.x", "push.s \"hi\"",
// "dup.v 0"), or "word 0x..." for a raw word. Variable operands are TARGET.NAME: TARGET is self, other,
// all, noone, global, builtin, local, localself, stack, stackkey, argscope, unset, arg, static or a
// number, or "?" for a target taken from the stack; NAME is a variable name (linked by name through
// the variable chunk) or #id; a trailing "[]" takes an array index from the stack. "push.i N" is the
// one-word form when N fits 16 bits, else a word and a 32-bit operand. A string constant is quoted
// (\" \\ \n \t inside); it names a text of `strings` by its position there (its string-table index),
// and any other text is left for the data file tool to number. "NAME:" on a line of its own is a
// label; branches and with-blocks (b, bt, bf, pushenv, popenv) name one ("b loop"), "popenv.exit"
// leaves a with-block early and "push.i @NAME" pushes a label's code offset. "call.i NAME ARGC" calls
// a function linked by name (a built-in, script or extension function; "#id" for a raw id);
// "set.T.T lt|le|eq|ne|ge|gt" compares; "break.e SUB" runs a break sub-operation and "break.i SUB
// OPERAND" one with an operand word. ";" starts a comment outside a string. Errors throw
// std::invalid_argument naming the line.
#include <cstdint>
#include <string>
#include <vector>

namespace vmasm {

// A name an instruction uses, which the data file's links fill in.
struct VariableUse {
    std::string name;
    uint32_t at = 0;  // offset of the instruction in the unit
};

struct Unit {
    std::vector<uint8_t> bytes;
    std::vector<VariableUse> variables;  // push and pop of a named variable
    std::vector<VariableUse> functions;  // call of a named function
    std::vector<VariableUse> texts;      // push.s of a text (name: the text)
    std::string Hex() const;
};

Unit Assemble(const std::string& source, const std::vector<std::string>& strings = {});

// What links an instruction word can carry, so the data file tool checks each use it is given.
bool IsVariableInstruction(uint32_t word);  // push or pop with a variable reference operand
bool IsCallInstruction(uint32_t word);      // call with its function operand
bool IsTextInstruction(uint32_t word);      // push.s with its string-index operand

// An assembly file of several code entries: each starts with a line
//   .code NAME [arguments=N] [locals=N] [flags=N]
// and holds the lines up to the next. `locals` defaults to the count of distinct local.NAME
// variables the entry uses. Errors name the file's line.
struct CodeUnit {
    std::string name;
    int arguments = 0;
    int locals = 0;
    int flags = 0;
    Unit unit;
};
std::vector<CodeUnit> AssembleFile(const std::string& text);

// The units as the manifest's `code` array (tools/gamedata/README.md): JSON text.
std::string CodeEntriesJson(const std::vector<CodeUnit>& units);

}  // namespace vmasm
