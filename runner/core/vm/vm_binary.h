#pragma once
// The two-operand operations' common frame: operands read by their declared types and resolved to
// an effective type once, operand errors in each operation's words, and the result slot written in
// the declared form (a value when either side is one, 4 bytes for int/int, bool/bool and add's
// int/string, else 8 bytes).
#include <cstdint>

#include "runner/core/rvalue.h"

struct RValueString;
struct VMExecFrame;

// One operand: its declared type, its effective type (VM_DOUBLE, VM_INT, VM_LONG, VM_BOOL or
// VM_STRING; a float counts as a double) and its number or string.
struct VMOperand {
    uint32_t declared = 0;      // the type the instruction declares for it (VM_* codes)
    uint32_t type = 0;          // the effective type, VM_DOUBLE .. VM_STRING
    double d = 0;               // VM_DOUBLE and VM_BOOL operands
    int32_t i = 0;              // VM_INT operands
    int64_t l = 0;              // VM_LONG operands
    RValueString* s = nullptr;  // a string operand's reference, released with the operand
    RValue raw{};               // a value operand as it was on the stack
    const char* error = nullptr;  // the operand cannot take part: "illegal array use", ...

    // The operand as an int64 / a double, whatever its effective numeric type.
    int64_t AsInt64() const;
    double AsDouble() const;
};

// Result of an operation: its type (as an operand's) and its number or string reference.
struct VMResult {
    uint32_t type = 0;          // VM_* of the result
    double d = 0;               // a VM_DOUBLE or VM_BOOL result
    int32_t i = 0;              // a VM_INT result
    int64_t l = 0;              // a VM_LONG result
    RValueString* s = nullptr;  // a VM_STRING result: a new reference the slot takes
};

// How an operation names its errors and treats strings.
struct VMBinaryOp {
    const char* rightPrefix;            // before the operand error of the right operand
    const char* leftPrefix;             // before the operand error of the left operand
    const char* pairError;              // effective pair not accepted
    const char* stringError;            // a string that does not parse (null: strings stay strings)
    const char* stringErrorRightValue;  // the same for a string held in the right value (null: stringError)
    bool bareOperandErrors;   // mul: "Variable is malformed", arrays on the left included
    bool intStringInFourBytes;  // add: (int, string) gives an int slot
    // Computes the result; false when the effective pair is not accepted. Errors it reports itself
    // (division by zero) go through VM_Error and leave out unchanged.
    bool (*compute)(uint32_t word, const VMOperand& left, const VMOperand& right, VMResult* out, VMExecFrame* frame);
};

// Runs op on the two top items of the stack; returns the stack pointer of the result slot.
uint8_t* VM_RunBinary(uint32_t word, uint8_t* sp, VMExecFrame* frame, const VMBinaryOp& op);

// Parses a string as a double; false after reporting "unable to convert string ... to float".
bool VM_ParseReal(const char* text, double* out);
