#pragma once
// The stack check for bytecode from outside the game (a debugger's expression). The interpreter
// trusts the types an instruction names: a slot it reads as a string reference or a value is taken
// for one, whatever was pushed there, so code that reads a number as a string follows the number
// as a pointer. This check follows the typed slots along every path from the start and refuses
// code that could read a string or a value where it pushed none, or place a value off the 8-byte
// steps the interpreter's value accesses need, and what it does not follow: with-blocks, array
// references (pushaf, popaf, pushac), targets taken from the stack, deletes, and a stack deeper
// than 16 KiB. For code VMBuffer_Check accepted.
#include <cstdint>
#include <string>

// False with the reason.
bool VMBuffer_CheckStackTypes(const uint8_t* code, uint32_t size, uint32_t start, std::string* why);
