#pragma once
// The console listing of a unit's bytecode, one line per instruction: address, offset, the
// instruction's bytes, the operation's name with its type suffixes and the operand.
class VMBuffer;
struct tagIConsole;

void Code_ListBytecode(const char* name, const VMBuffer* buffer, tagIConsole* console);
