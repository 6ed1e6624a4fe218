/*
 * Turns assembly text into instruction bytes, one line at a time, for tests that need hand-written
 * bytecode. Each line becomes a label, a raw word, or an instruction word with an optional operand
 * after it. Names of variables and functions are not resolved here: the unit lists each name with
 * the offset of its instruction. Labels may be used before they are defined, because their uses
 * are collected first and filled in after the last line. Text that cannot be matched mostly ends
 * in std::invalid_argument.
 */
#include "tests/support/bytecode_assembler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace vmasm {
namespace {

// The order matters, because the first entry whose name and number of types fit is taken. "push.i"
// stands before "push", so it gives 0x84 and never 0xC0 with type i. "push.l" alone lacks the one
// type 0xC1 needs, so it falls through to "push" with type l, while "push.l.v" is 0xC1 with type
// v.
const std::vector<std::pair<std::string, uint32_t>>& Mnemonics() {
    static const std::vector<std::pair<std::string, uint32_t>> names = {
        {"push.i", 0x84}, {"push.l", 0xC1}, {"push.g", 0xC2}, {"push.b", 0xC3}, {"pushenv", 0xBA}, {"pushv", 0x80},
        {"push", 0xC0},   {"popenv", 0xBB}, {"popv", 0x05},   {"popz", 0x9E},   {"pop", 0x45},      {"conv", 0x07},
        {"mul", 0x08},    {"div", 0x09},    {"rem", 0x0A},    {"mod", 0x0B},    {"add", 0x0C},      {"sub", 0x0D},
        {"and", 0x0E},    {"or", 0x0F},     {"xor", 0x10},    {"neg", 0x11},    {"not", 0x12},      {"shl", 0x13},
        {"shr", 0x14},    {"set", 0x15},    {"dup", 0x86},    {"callv", 0x99},  {"call", 0xD9},     {"ret", 0x9C},
        {"exit", 0x9D},   {"bt", 0xB7},     {"bf", 0xB8},     {"b", 0xB6},      {"break", 0xFF},
    };
    return names;
}

int TypeOf(const std::string& suffix) {
    static const std::map<std::string, int> types = {{"d", 0}, {"f", 1}, {"i", 2}, {"l", 3}, {"b", 4}, {"v", 5},
                                                     {"s", 6}, {"ds", 7}, {"~", 8}, {"u", 9}, {"e", 15}};
    auto it = types.find(suffix);
    if (it == types.end()) throw std::invalid_argument("unknown type suffix ." + suffix);
    return it->second;
}

// Empty text gives no parts, and two separators in a row give an empty part, which callers must
// allow for.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

int32_t TargetOf(const std::string& name) {
    static const std::map<std::string, int32_t> targets = {
        {"self", -1},     {"other", -2},  {"all", -3},       {"noone", -4},    {"global", -5}, {"builtin", -6},
        {"local", -7},    {"localself", -8}, {"stack", -9}, {"stackkey", -10}, {"argscope", -13}, {"unset", -14},
        {"arg", -15},     {"static", -16}};
    auto it = targets.find(name);
    if (it != targets.end()) return it->second;
    char* end = nullptr;
    const long n = std::strtol(name.c_str(), &end, 0);
    // end stops at the first character that is not part of the number, so "5x" is refused as well
    // as an unknown name.
    if (name.empty() || *end) throw std::invalid_argument("unknown target " + name);
    return int32_t(n);
}

// Operand bytes after a word with bit 30, by its first type.
uint32_t VM_OperandBytes(uint32_t type) {
    // A size of 0 means that no operand follows, as for type 15, whose value sits in the low half
    // of the instruction word.
    static const uint32_t sizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return sizes[type & 15];
}

// Copies the value in the machine's own byte order. The argument's type sets how many bytes are
// written, so the casts at the calls are part of the format.
template <class T>
void Put(std::vector<uint8_t>& out, T v) {
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof v);
}

}  // namespace

std::string Unit::Hex() const {
    std::string hex;
    // Two digits and the terminating zero.
    char b[3];
    for (uint8_t byte : bytes) {
        std::snprintf(b, sizeof b, "%02x", byte);
        hex += b;
    }
    return hex;
}

namespace {

uint32_t CompareKind(const std::string& name) {
    static const std::map<std::string, uint32_t> kinds = {{"lt", 1}, {"le", 2}, {"eq", 3}, {"ne", 4}, {"ge", 5}, {"gt", 6}};
    auto it = kinds.find(name);
    if (it == kinds.end()) throw std::invalid_argument("unknown comparison " + name);
    // The comparison goes in the second-lowest byte of the word: "ge" gives 0x500.
    return it->second << 8;
}

// pushenv and popenv count as branches because they take a label too.
bool IsBranch(uint32_t op) { return op == 0xB6 || op == 0xB7 || op == 0xB8 || op == 0xBA || op == 0xBB; }

}  // namespace

Unit Assemble(const std::string& source, const std::vector<std::string>& strings) {
    Unit unit;
    std::map<std::string, uint32_t> labels;
    std::vector<std::pair<uint32_t, std::string>> jumps;  // branch word offset, label
    std::vector<std::pair<uint32_t, std::string>> offsets;  // "push.i @label": the label's code offset
    for (std::string line : Split(source, '\n')) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        const size_t space = line.find(' ');
        std::string head = line.substr(0, space);
        const std::string operand = space == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', space));
        // Offset of this line's instruction word. Labels, jumps and name references all refer to
        // it, so it is taken before anything is written.
        const uint32_t at = uint32_t(unit.bytes.size());
        if (head == "word") {
            Put(unit.bytes, uint32_t(std::strtoul(operand.c_str(), nullptr, 0)));
            continue;
        }
        if (operand.empty() && head.size() > 1 && head.back() == ':') {
            // A label writes no bytes and so marks the next instruction. If a name is defined
            // twice, the later place wins.
            labels[head.substr(0, head.size() - 1)] = at;
            continue;
        }
        // Must come before the table lookup, which would take "exit" for a type suffix and throw.
        if (head == "popenv.exit") {
            Put(unit.bytes, 0xBBF00000u);
            continue;
        }
        uint32_t op = 0;
        std::vector<int> types;
        bool found = false;
        for (const auto& [name, byte] : Mnemonics()) {
            if (head.compare(0, name.size(), name) != 0) continue;
            const std::string rest = head.substr(name.size());
            // Whatever follows the name must be a type suffix, so "push" does not match "pushenv".
            if (!rest.empty() && rest[0] != '.') continue;
            std::vector<int> t;
            for (const std::string& s : Split(rest, '.'))
                if (!s.empty()) t.push_back(TypeOf(s));
            const bool unary = byte == 0x11 || byte == 0x12;  // neg and not take one type
            // Bits 7 and 5 of the opcode tell how many types it takes: 0xC0 & 0xA0 is 0x80, so
            // one; 0x0C gives 0, so two; 0xB6 gives 0xA0, so none.
            const size_t wanted = (byte & 0xA0) == 0x80 || unary ? 1 : (byte & 0xA0) == 0 ? 2 : 0;
            // Two opcodes are looser: 0x84 may go without its type, and 0xFF may have one.
            if (t.size() == wanted || (byte == 0x84 && t.empty()) || (byte == 0xFF && t.size() == 1)) {
                op = byte;
                types = t;
                found = true;
                break;
            }
        }
        if (!found) throw std::invalid_argument("unknown instruction " + head);
        const uint32_t t1 = types.empty() ? (op == 0x84 ? 15u : 0u) : uint32_t(types[0]);
        const uint32_t t2 = types.size() > 1 ? uint32_t(types[1]) : 0u;
        // Opcode in the top byte, then the second type, then the first, with the low 16 bits left
        // for a small operand. "add.i.v" gives 0x0C520000.
        uint32_t word = (op << 24) | (t2 << 20) | (t1 << 16);
        const bool hasOperand = (op & 0x40) != 0;
        const bool variable =
            hasOperand && t1 < 8 && (op == 0x45 || op == 0xC1 || op == 0xC2 || op == 0xC3 || (op == 0xC0 && t1 == 5));
        if (variable) {
            std::string ref = operand;
            // Both flags start set: "[]" after the name clears the top one, and the target "?"
            // clears the other and leaves the low half of the word at 0.
            uint32_t bits = 0x80000000u | 0x20000000u;
            if (ref.size() > 2 && ref.compare(ref.size() - 2, 2, "[]") == 0) {
                bits &= ~0x80000000u;
                ref.resize(ref.size() - 2);
            }
            const size_t dot = ref.find('.');
            if (dot == std::string::npos) throw std::invalid_argument("variable operand needs TARGET.NAME: " + ref);
            const std::string target = ref.substr(0, dot), name = ref.substr(dot + 1);
            if (target == "?") bits &= ~0x20000000u;
            else word |= uint32_t(uint16_t(int16_t(TargetOf(target))));
            // "#" gives the low 27 bits directly; a name leaves them 0 and is listed with the
            // instruction's offset.
            if (name[0] == '#') bits |= uint32_t(std::strtoul(name.c_str() + 1, nullptr, 0)) & 0x07FFFFFF;
            else unit.variables.push_back({name, at});
            Put(unit.bytes, word);
            Put(unit.bytes, bits);
            continue;
        }
        if (IsBranch(op)) {
            // The distance stays 0 until fill runs, since the label may come later in the source.
            jumps.push_back({at, operand});
            Put(unit.bytes, word);
            continue;
        }
        if (op == 0x15) {
            Put(unit.bytes, word | CompareKind(operand));
            continue;
        }
        if (op == 0xD9 || op == 0xFF) {
            // call.i NAME ARGC, break.T SUB [OPERAND]: the count or sub-operation in the word.
            const std::vector<std::string> parts = Split(operand, ' ');
            if (parts.size() != 2 && !(op == 0xFF && parts.size() == 1))
                throw std::invalid_argument("expected two operands: " + line);
            // The two forms put this number in different places: second for a call, after the
            // name, and first for a break.
            const std::string& low = op == 0xD9 ? parts[1] : parts[0];
            Put(unit.bytes, word | (uint32_t(std::strtol(low.c_str(), nullptr, 0)) & 0xFFFF));
            if (VM_OperandBytes(t1) == 0) continue;
            const std::string value = op == 0xD9 ? parts[0] : parts.size() > 1 ? parts[1] : "0";
            if (op == 0xD9 && value[0] != '#') {
                unit.functions.push_back({value, at});
                // Holds the place of the function, which is listed under its name instead; "#"
                // writes a number here.
                Put(unit.bytes, uint32_t(0));
            } else {
                Put(unit.bytes, uint32_t(std::strtoul(value.c_str() + (value[0] == '#'), nullptr, 0)));
            }
            continue;
        }
        // Without an operand after the word, a number is cut to 16 bits and put in the word
        // itself, and "@label" waits for fill.
        if (!hasOperand || t1 >= 8) {
            if (!operand.empty() && operand[0] == '@') offsets.push_back({at, operand.substr(1)});
            else if (!operand.empty()) word |= uint32_t(std::strtol(operand.c_str(), nullptr, 0)) & 0xFFFF;
            Put(unit.bytes, word);
            continue;
        }
        Put(unit.bytes, word);
        switch (t1) {
            case 0: Put(unit.bytes, std::strtod(operand.c_str(), nullptr)); break;
            case 1: Put(unit.bytes, float(std::strtod(operand.c_str(), nullptr))); break;
            case 3: Put(unit.bytes, int64_t(std::strtoll(operand.c_str(), nullptr, 0))); break;
            // A boolean takes four bytes, and text other than "true" or "1" counts as false.
            case 4: Put(unit.bytes, int32_t(operand == "true" || operand == "1")); break;
            case 6: {
                if (operand.size() < 2 || operand.front() != '"' || operand.back() != '"')
                    throw std::invalid_argument("string operand must be quoted: " + operand);
                const std::string text = operand.substr(1, operand.size() - 2);
                // The operand is the position in strings, not the text. Of two equal strings, the
                // first is used.
                uint32_t index = 0;
                while (index < strings.size() && strings[index] != text) ++index;
                if (index == strings.size()) throw std::invalid_argument("text not among the strings: " + text);
                Put(unit.bytes, index);
                break;
            }
            default: Put(unit.bytes, int32_t(std::strtol(operand.c_str(), nullptr, 0))); break;
        }
    }
    // Runs once all labels are known, so an unknown one is reported only here. A relative use
    // stores the distance in 4-byte words from the branch itself, in 23 bits: a branch at 16 to a
    // label at 8 gives -2, stored as 0x7FFFFE. Otherwise the low 16 bits of the label's byte
    // offset are stored.
    auto fill = [&](const std::vector<std::pair<uint32_t, std::string>>& uses, bool relative) {
        for (const auto& [at, label] : uses) {
            auto it = labels.find(label);
            if (it == labels.end()) throw std::invalid_argument("unknown label " + label);
            uint32_t word;
            std::memcpy(&word, &unit.bytes[at], 4);
            // Or-ing works because the bits to be filled were written as 0.
            word |= relative ? uint32_t((int32_t(it->second) - int32_t(at)) / 4) & 0x7FFFFF : it->second & 0xFFFF;
            std::memcpy(&unit.bytes[at], &word, 4);
        }
    };
    fill(jumps, true);
    fill(offsets, false);
    return unit;
}

}  // namespace vmasm
