/*
 * Turns assembly text into instruction bytes, plus lists of the variables, functions and texts
 * whose numbers are to be filled in by name. Lines are numbered, stripped of comments and passed
 * one by one to an Assembler, which appends words to its unit and notes labels and their uses.
 * Label uses are patched once the last line is in, so jumps may go forward. AssembleFile first
 * splits a text at its .code lines and then assembles each body by itself, so labels are local to
 * a code entry. The JSON functions print the result.
 */
#include "tools/gamedata/bytecode_assembler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "runner/core/vm/vm_instruction.h"

namespace vmasm {
namespace {

// The order matters, because Instruction takes the first name that fits. "push.i" has to stand
// before "push", which would otherwise read ".i" as a type and emit the form with a 32-bit
// operand.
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

// The number goes into a four-bit field of the instruction word. Instruction gives types from 8 up
// no operand after the word.
int TypeOf(const std::string& suffix) {
    static const std::map<std::string, int> types = {{"d", 0}, {"f", 1}, {"i", 2}, {"l", 3}, {"b", 4}, {"v", 5},
                                                     {"s", 6}, {"ds", 7}, {"~", 8}, {"u", 9}, {"e", 15}};
    auto it = types.find(suffix);
    if (it == types.end()) throw std::invalid_argument("unknown type suffix ." + suffix);
    return it->second;
}

// Empty parts between separators are kept, but a separator at the very end adds none: ".i.v" gives
// "", "i" and "v", and an empty text gives no parts. Blank source lines therefore still count when
// lines are numbered.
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
    // Base 0 accepts decimal, 0x and leading-zero octal numbers. The check of the end pointer
    // rejects a number with anything behind it, such as "12x".
    const long n = std::strtol(name.c_str(), &end, 0);
    if (name.empty() || *end) throw std::invalid_argument("unknown target " + name);
    return int32_t(n);
}

// The argument's type sets how many bytes are appended, in the byte order of the machine, so
// callers cast to the exact width the instruction needs.
template <class T>
void Put(std::vector<uint8_t>& out, T v) {
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof v);
}

uint32_t CompareKind(const std::string& name) {
    static const std::map<std::string, uint32_t> kinds = {{"lt", 1}, {"le", 2}, {"eq", 3}, {"ne", 4}, {"ge", 5}, {"gt", 6}};
    auto it = kinds.find(name);
    if (it == kinds.end()) throw std::invalid_argument("unknown comparison " + name);
    // The kind sits in bits 8 to 15 of the word: "ge" is 5 and gives 0x500.
    return it->second << 8;
}

bool IsBranch(uint32_t op) { return op == OP_B || op == OP_BT || op == OP_BF || op == OP_PUSHENV || op == OP_POPENV; }

// The text of a quoted operand, its escapes taken.
std::string Unquote(const std::string& operand) {
    if (operand.size() < 2 || operand.front() != '"' || operand.back() != '"')
        throw std::invalid_argument("string operand must be quoted: " + operand);
    std::string text;
    for (size_t i = 1; i + 1 < operand.size(); ++i) {
        if (operand[i] != '\\') {
            text += operand[i];
            continue;
        }
        // In "a\" the backslash is at index 2 of 4 characters, so the character it escapes would
        // be the closing quote and the string would have no end.
        if (i + 2 >= operand.size()) throw std::invalid_argument("string operand ends in a backslash: " + operand);
        const char c = operand[++i];
        text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return text;
}

// The line without its comment: ";" outside a quoted string.
std::string WithoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Skips the escaped character too; otherwise \" would end the string and a later semicolon
        // inside it would cut the line.
        if (quoted && line[i] == '\\') ++i;
        else if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ';' && !quoted) return line.substr(0, i);
    }
    return line;
}

// The number is that of the source text, counted from 1, and stays with the line when a file is
// split into bodies, so errors point at the right place.
struct Line {
    size_t number;
    std::string text;
};

// One instruction appended to `unit`; labels and their uses are collected for the end.
struct Assembler {
    Unit unit;
    // Held by reference, so the caller's list must outlive the assembler.
    const std::vector<std::string>& strings;
    std::map<std::string, uint32_t> labels;
    std::vector<std::pair<uint32_t, std::string>> jumps;    // branch word offset, label
    std::vector<std::pair<uint32_t, std::string>> offsets;  // "push.i @label": the label's code offset

    // Appends the instruction word and a reference word. For "self.x[]" the low half of the first
    // becomes 0xFFFF (-1), the no-index flag is cleared, and x is listed at the offset of the
    // instruction word, not of the reference. A target of "?" leaves the low half 0 and clears the
    // flag that says the target is there. A name like "#12" writes its number as the id and is not
    // listed.
    void Variable(uint32_t word, const std::string& operand, uint32_t at) {
        std::string ref = operand;
        uint32_t bits = VM_REF_NO_INDEX | VM_REF_TARGET_IN_WORD;
        if (ref.size() > 2 && ref.compare(ref.size() - 2, 2, "[]") == 0) {
            bits &= ~VM_REF_NO_INDEX;
            ref.resize(ref.size() - 2);
        }
        const size_t dot = ref.find('.');
        if (dot == std::string::npos || dot + 1 == ref.size())
            throw std::invalid_argument("variable operand needs TARGET.NAME: " + ref);
        const std::string target = ref.substr(0, dot), name = ref.substr(dot + 1);
        if (target == "?") bits &= ~VM_REF_TARGET_IN_WORD;
        else word |= uint32_t(uint16_t(int16_t(TargetOf(target))));
        if (name[0] == '#') bits |= uint32_t(std::strtoul(name.c_str() + 1, nullptr, 0)) & VM_REF_ID_MASK;
        else unit.variables.push_back({name, at});
        Put(unit.bytes, word);
        Put(unit.bytes, bits);
    }

    // call.i NAME ARGC, break.T SUB [OPERAND]: the count or sub-operation in the word.
    void CallOrBreak(uint32_t op, uint32_t t1, uint32_t word, const std::string& operand, uint32_t at) {
        // A call names its function first and its count second, while a break starts with the
        // sub-operation. "foo 2" puts 2 in the low half and lists foo with a zero operand; "#7 2"
        // writes 7 instead. The split is at single spaces, so two spaces in a row make a third,
        // empty part and are refused.
        const std::vector<std::string> parts = Split(operand, ' ');
        if (parts.size() != 2 && !(op == OP_BREAK && parts.size() == 1))
            throw std::invalid_argument("expected two operands: " + operand);
        const std::string& low = op == OP_CALL ? parts[1] : parts[0];
        Put(unit.bytes, word | (uint32_t(std::strtol(low.c_str(), nullptr, 0)) & 0xFFFF));
        if (VM_OperandSize(t1) == 0) return;
        // A break whose type has an operand but whose line gives none gets 0, so the operand's
        // bytes are still there and the next instruction starts where it should.
        const std::string value = op == OP_CALL ? parts[0] : parts.size() > 1 ? parts[1] : "0";
        if (op == OP_CALL && value[0] != '#') {
            unit.functions.push_back({value, at});
            Put(unit.bytes, uint32_t(0));
        } else {
            Put(unit.bytes, uint32_t(std::strtoul(value.c_str() + (value[0] == '#'), nullptr, 0)));
        }
    }

    // The type decides the operand's length: doubles and longs take 8 bytes, the other types 4. A
    // wrong length here would shift every instruction after it.
    void Operand(uint32_t t1, const std::string& operand, uint32_t at) {
        switch (t1) {
            case VM_DOUBLE: Put(unit.bytes, std::strtod(operand.c_str(), nullptr)); break;
            case VM_FLOAT: Put(unit.bytes, float(std::strtod(operand.c_str(), nullptr))); break;
            case VM_LONG: Put(unit.bytes, int64_t(std::strtoll(operand.c_str(), nullptr, 0))); break;
            case VM_BOOL: Put(unit.bytes, int32_t(operand == "true" || operand == "1")); break;
            case VM_STRING: {
                const std::string text = Unquote(operand);
                uint32_t index = 0;
                while (index < strings.size() && strings[index] != text) ++index;
                // The text is listed whether or not it was found. One missing from the strings
                // leaves 0 in the operand, so the list is what tells it apart from the string at
                // index 0.
                unit.texts.push_back({text, at});
                Put(unit.bytes, index < strings.size() ? index : 0u);
                break;
            }
            default: Put(unit.bytes, int32_t(std::strtol(operand.c_str(), nullptr, 0))); break;
        }
    }

    // Expects a line without comment or outer blanks. The mnemonic ends at the first space; a tab
    // there would stay part of it and make it unknown.
    void Instruction(const std::string& line) {
        const size_t space = line.find(' ');
        const std::string head = line.substr(0, space);
        const std::string operand = space == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', space));
        // Taken before any byte is appended, so labels and listed uses refer to the start of the
        // instruction.
        const uint32_t at = uint32_t(unit.bytes.size());
        if (head == "word") {
            Put(unit.bytes, uint32_t(std::strtoul(operand.c_str(), nullptr, 0)));
            return;
        }
        // A label adds no bytes and so names the offset of whatever instruction comes next.
        if (operand.empty() && head.size() > 1 && head.back() == ':') {
            labels[head.substr(0, head.size() - 1)] = at;
            return;
        }
        // Has to come before the table search, where "popenv" would match and "exit" would be
        // refused as a type suffix.
        if (head == "popenv.exit") {
            Put(unit.bytes, 0xBBF00000u);
            return;
        }
        uint32_t op = 0;
        std::vector<int> types;
        bool found = false;
        for (const auto& [name, byte] : Mnemonics()) {
            // A name has to be followed by the end or a dot, so "popz" is not read as "pop". A
            // name whose type count does not fit is passed over: "push.l" alone lacks the type
            // that entry wants and falls through to "push" with type l, while "push.l.v" takes the
            // entry.
            if (head.compare(0, name.size(), name) != 0) continue;
            const std::string rest = head.substr(name.size());
            if (!rest.empty() && rest[0] != '.') continue;
            std::vector<int> t;
            for (const std::string& s : Split(rest, '.'))
                if (!s.empty()) t.push_back(TypeOf(s));
            const bool unary = byte == 0x11 || byte == 0x12;  // neg and not take one type
            // The number of types follows from two opcode bits: push (0xC0) gives 0x80 and takes
            // one, conv (0x07) gives 0 and takes two, b (0xB6) gives 0xA0 and takes none. Next to
            // this, push.i may stand without a type and break may have one.
            const size_t wanted = (byte & 0xA0) == 0x80 || unary ? 1 : (byte & 0xA0) == 0 ? 2 : 0;
            if (t.size() == wanted || (byte == OP_PUSHI && t.empty()) || (byte == OP_BREAK && t.size() == 1)) {
                op = byte;
                types = t;
                found = true;
                break;
            }
        }
        if (!found) throw std::invalid_argument("unknown instruction " + head);
        // An integer the word's 16 bits cannot hold takes the push with a 32-bit operand.
        if (op == OP_PUSHI && types.empty() && !operand.empty() && operand[0] != '@') {
            const long long v = std::strtoll(operand.c_str(), nullptr, 0);
            // 40000 is above 32767 and becomes 8 bytes instead of 4. Labels stay right, as their
            // offsets are read from the bytes already written.
            if (v < INT16_MIN || v > INT16_MAX) {
                if (v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("push.i takes 32 bits: " + operand);
                Put(unit.bytes, (OP_PUSH << 24) | (uint32_t(VM_INT) << 16) | VM_WORD_OPERAND);
                Put(unit.bytes, int32_t(v));
                return;
            }
        }
        const uint32_t t1 = types.empty() ? (op == OP_PUSHI ? uint32_t(VM_IMMEDIATE) : 0u) : uint32_t(types[0]);
        const uint32_t t2 = types.size() > 1 ? uint32_t(types[1]) : 0u;
        // Opcode in the top byte, second type in bits 20 to 23, first type in bits 16 to 19, and
        // the low half free for an immediate: "conv.i.v" is 0x07520000.
        const uint32_t word = (op << 24) | (t2 << 20) | (t1 << 16);
        const bool hasOperand = (op & 0x40) != 0;
        // Plain push names a variable only with type v; its other types carry a constant.
        // IsVariableInstruction repeats this test on finished words, so the two have to change
        // together.
        if (hasOperand && t1 < 8 &&
            (op == OP_POP || op == OP_PUSHLOC || op == OP_PUSHGLB || op == OP_PUSHBLTN || (op == OP_PUSH && t1 == VM_VALUE)))
            return Variable(word, operand, at);
        if (IsBranch(op)) {
            // The distance is not known while the label may still lie ahead, so the word goes out
            // with its low bits zero for FillLabels.
            jumps.push_back({at, operand});
            Put(unit.bytes, word);
            return;
        }
        if (op == 0x15) {
            Put(unit.bytes, word | CompareKind(operand));
            return;
        }
        if (op == OP_CALL || op == OP_BREAK) return CallOrBreak(op, t1, word, operand, at);
        if (!hasOperand || t1 >= 8) {
            uint32_t immediate = 0;
            // "@label" leaves the low half zero until the end. A number is cut to 16 bits, so -1
            // becomes 0xFFFF.
            if (!operand.empty() && operand[0] == '@') offsets.push_back({at, operand.substr(1)});
            else if (!operand.empty()) immediate = uint32_t(std::strtol(operand.c_str(), nullptr, 0)) & 0xFFFF;
            Put(unit.bytes, word | immediate);
            return;
        }
        Put(unit.bytes, word);
        Operand(t1, operand, at);
    }

    // Runs after the last line, when the labels are known. Values are merged with OR, which works
    // because the bits they fill were left zero.
    void FillLabels() {
        auto fill = [&](const std::vector<std::pair<uint32_t, std::string>>& uses, bool relative) {
            for (const auto& [at, label] : uses) {
                auto it = labels.find(label);
                if (it == labels.end()) throw std::invalid_argument("unknown label " + label);
                uint32_t word;
                std::memcpy(&word, &unit.bytes[at], 4);
                // Branches count words from their own start in 23 bits: from 8 to 20 is 3, and
                // from 20 back to 8 is -3, stored as 0x7FFFFD. Pushed labels are plain byte
                // offsets from the start of the unit.
                word |= relative ? uint32_t((int32_t(it->second) - int32_t(at)) / 4) & 0x7FFFFF : it->second & 0xFFFF;
                std::memcpy(&unit.bytes[at], &word, 4);
            }
        };
        fill(jumps, true);
        fill(offsets, false);
    }
};

Unit AssembleLines(const std::vector<Line>& lines, const std::vector<std::string>& strings) {
    Assembler a{{}, strings, {}, {}, {}};
    size_t lastLine = 0;
    try {
        for (const Line& l : lines) {
            lastLine = l.number;
            std::string line = WithoutComment(l.text);
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos) continue;
            a.Instruction(line.substr(first, line.find_last_not_of(" \t") - first + 1));
        }
        // An unknown label is found after the lines are done, so 0 keeps the handler from blaming
        // the last one; the message then goes out without a line number.
        lastLine = 0;
        a.FillLabels();
    } catch (const std::invalid_argument& e) {
        if (lastLine == 0) throw;
        throw std::invalid_argument("line " + std::to_string(lastLine) + ": " + e.what());
    }
    // A member is not moved on return by itself; without the move the byte and use lists would be
    // copied.
    return std::move(a.unit);
}

std::vector<Line> Numbered(const std::string& text) {
    std::vector<Line> lines;
    size_t number = 0;
    for (const std::string& line : Split(text, '\n')) lines.push_back({++number, line});
    return lines;
}

std::string Json(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned so that the bytes of UTF-8 characters do not count as negative and fall
    // under the control range; they pass unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string UsesJson(const std::vector<VariableUse>& uses) {
    std::string out = "[";
    for (size_t i = 0; i < uses.size(); ++i)
        out += (i ? ", [" : "[") + std::to_string(uses[i].at) + ", " + Json(uses[i].name) + "]";
    return out + "]";
}

}  // namespace

// Two digits a byte in memory order, so a use listed at offset 8 starts at digit 16.
std::string Unit::Hex() const {
    std::string hex;
    char b[3];
    for (uint8_t byte : bytes) {
        std::snprintf(b, sizeof b, "%02x", byte);
        hex += b;
    }
    return hex;
}

Unit Assemble(const std::string& source, const std::vector<std::string>& strings) {
    return AssembleLines(Numbered(source), strings);
}

bool IsVariableInstruction(uint32_t word) {
    const uint32_t op = VM_Opcode(word), t1 = VM_Type1(word);
    if (!(word & VM_WORD_OPERAND) || t1 >= 8) return false;
    return op == OP_POP || op == OP_PUSHLOC || op == OP_PUSHGLB || op == OP_PUSHBLTN || (op == OP_PUSH && t1 == VM_VALUE);
}

// The size test leaves out calls whose type has no four-byte operand, as those hold no place for a
// function number.
bool IsCallInstruction(uint32_t word) {
    return VM_Opcode(word) == OP_CALL && (word & VM_WORD_OPERAND) && VM_OperandSize(VM_Type1(word)) == 4;
}

bool IsTextInstruction(uint32_t word) {
    return VM_Opcode(word) == OP_PUSH && (word & VM_WORD_OPERAND) && VM_Type1(word) == VM_STRING;
}

std::vector<CodeUnit> AssembleFile(const std::string& text) {
    std::vector<CodeUnit> units;
    std::vector<std::vector<Line>> bodies;
    std::set<std::string> names;
    for (const Line& line : Numbered(text)) {
        const std::string stripped = WithoutComment(line.text);
        const size_t first = stripped.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        const auto fail = [&](const std::string& what) {
            // This throws, so the checks below rely on not going on after it.
            throw std::invalid_argument("line " + std::to_string(line.number) + ": " + what);
        };
        std::istringstream words(stripped);
        std::string directive;
        words >> directive;
        if (directive[0] != '.') {
            if (units.empty()) fail("an instruction before the first \".code NAME\"");
            // Keeps the whole line with its number; the comment is taken off again when the body
            // is assembled.
            bodies.back().push_back(line);
            continue;
        }
        if (directive != ".code") fail("unknown directive " + directive);
        CodeUnit unit;
        if (!(words >> unit.name)) fail(".code needs a name");
        if (!names.insert(unit.name).second) fail("a second code entry named " + unit.name);
        // -1 marks a count that was not given. It stays apart from locals=0, which is kept as
        // written.
        unit.locals = -1;
        for (std::string setting; words >> setting;) {
            const size_t equals = setting.find('=');
            const std::string key = setting.substr(0, equals);
            char* end = nullptr;
            const long value = equals == std::string::npos ? -1 : std::strtol(setting.c_str() + equals + 1, &end, 0);
            // The test for a missing "=" has to come first: end is still null then, and reading it
            // would crash.
            if (equals == std::string::npos || *end || value < 0) fail("expected arguments=N, locals=N or flags=N: " + setting);
            // The key and its limit are tested together, so arguments=0x2000 falls through to the
            // same error as an unknown key.
            if (key == "arguments" && value <= 0x1FFF) unit.arguments = int(value);
            else if (key == "locals" && value <= 0xFFFF) unit.locals = int(value);
            else if (key == "flags" && value <= 7) unit.flags = int(value);
            else fail("unknown or out-of-range setting " + setting);
        }
        units.push_back(std::move(unit));
        // Bodies and units grow in step, as the second pass pairs them by index.
        bodies.emplace_back();
    }
    for (size_t i = 0; i < units.size(); ++i) {
        // Without strings, text operands are written as 0 and their texts are listed for a later
        // step to number.
        units[i].unit = AssembleLines(bodies[i], {});
        if (units[i].locals >= 0) continue;
        std::set<std::string> locals;
        for (const Line& line : bodies[i]) {
            const std::string text = WithoutComment(line.text);
            // Counts distinct names after " local.", whose length is the 7. A name ends at a
            // blank, a bracket or the line's end, so "local.a" and "local.a[]" are one local.
            for (size_t at = text.find(" local."); at != std::string::npos; at = text.find(" local.", at + 1))
                locals.insert(text.substr(at + 7, text.find_first_of(" \t[", at + 7) - at - 7));
        }
        units[i].locals = int(locals.size());
    }
    return units;
}

// Entries keep the order of the source. The comma depends on whether another entry follows, so the
// list has no trailing one, and no units give an empty array.
std::string CodeEntriesJson(const std::vector<CodeUnit>& units) {
    std::string out = "[\n";
    for (size_t i = 0; i < units.size(); ++i) {
        const CodeUnit& u = units[i];
        out += "  {\"name\": " + Json(u.name) + ", \"arguments\": " + std::to_string(u.arguments) +
               ", \"locals\": " + std::to_string(u.locals) + ", \"flags\": " + std::to_string(u.flags) +
               ",\n   \"bytecode\": \"" + u.unit.Hex() + "\",\n   \"variables\": " + UsesJson(u.unit.variables) +
               ",\n   \"functions\": " + UsesJson(u.unit.functions) + ",\n   \"texts\": " + UsesJson(u.unit.texts) + "}" +
               (i + 1 < units.size() ? ",\n" : "\n");
    }
    return out + "]\n";
}

}  // namespace vmasm
