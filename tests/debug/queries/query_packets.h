#pragma once
// Building the debugger's requests and reading the runner's replies, as a debugger does: requests
// with the 16-byte header, strings with a counted NUL, expression packages from assembled bytecode;
// replies read item by item, values by their kind word.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/debug/debug_packet.h"
#include "runner/debug/link/debug_queries.h"
#include "tools/gamedata/bytecode_assembler.h"

namespace querytest {

struct Packet {
    std::vector<uint8_t> bytes;

    template <class T>
    Packet& Put(T v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
        return *this;
    }
    Packet& U32(uint32_t v) { return Put(v); }
    Packet& S32(int32_t v) { return Put(v); }
    Packet& U64(uint64_t v) { return Put(v); }
    Packet& F64(double v) { return Put(v); }
    Packet& String(const std::string& text) {
        U32(uint32_t(text.size() + 1));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    Packet& Raw(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// A request: {magic, 44, 0, command} and the payload.
inline Packet Request(uint32_t command) { return Packet().U32(kDebugPacketMagic).U32(44).U32(0).U32(command); }

// An expression package over assembled code: the assembler's variable and function uses become
// the package's places (variables looked up as kind 0), its strings the package's own table, and
// each push of a string a place patched to take it from there.
struct Expression {
    std::string code;
    std::vector<std::string> strings = {};

    std::vector<uint8_t> Bytes() const {
        const vmasm::Unit unit = vmasm::Assemble(code, strings);
        std::vector<uint32_t> stringAt;
        for (uint32_t at = 0; at + 4 <= unit.bytes.size();) {
            uint32_t word;
            std::memcpy(&word, &unit.bytes[at], 4);
            const uint32_t t = (word >> 16) & 15;
            if ((word >> 24) == 0xC0 && t == 6) stringAt.push_back(at + 4);
            at += 4 + ((word & 0x40000000u) ? (t == 0 || t == 3 ? 8 : t < 8 ? 4 : 0) : 0);
        }
        Packet p;
        p.String("expr");
        p.U32(uint32_t(unit.bytes.size())).Raw(unit.bytes);
        p.U32(uint32_t(unit.variables.size()));
        for (const vmasm::VariableUse& v : unit.variables) p.String(v.name).U32(1).U32(0).U32(v.at);
        p.U32(uint32_t(unit.functions.size()));
        for (const vmasm::VariableUse& f : unit.functions) p.String(f.name).U32(1).U32(f.at);
        p.U32(uint32_t(strings.size()));
        for (const std::string& s : strings) p.String(s);
        p.U32(uint32_t(stringAt.size()));
        for (uint32_t at : stringAt) p.U32(at);
        return p.bytes;
    }
};

// Reads a reply; a read past the end fails the test and gives zeros.
struct Reply {
    std::vector<uint8_t> bytes;
    size_t at = 0;

    template <class T>
    T Get() {
        T v{};
        if (at + sizeof v > bytes.size()) {
            ADD_FAILURE() << "read past the reply's end at " << at;
            at = bytes.size();
            return v;
        }
        std::memcpy(&v, &bytes[at], sizeof v);
        at += sizeof v;
        return v;
    }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t S32() { return Get<int32_t>(); }
    uint16_t U16() { return Get<uint16_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    float F32() { return Get<float>(); }
    double F64() { return Get<double>(); }
    std::string String() {
        const uint32_t n = U32();
        if (n == 0 || at + n > bytes.size()) {
            ADD_FAILURE() << "bad string length " << n << " at " << at;
            at = bytes.size();
            return "";
        }
        std::string s(reinterpret_cast<const char*>(&bytes[at]), n - 1);
        EXPECT_EQ(bytes[at + n - 1], 0) << "strings end in a NUL";
        at += n;
        return s;
    }
    void Skip(size_t n) { at += n; }
    bool AtEnd() const { return at == bytes.size(); }

    // A value as text: "n:3", "s:abc", "u" (undefined), "o:<kind>", "k:<kind>" for the rest.
    std::string Value() {
        const uint32_t kind = U32() & 0xFFFFFF;
        switch (kind) {
            case 0: {
                const double d = F64();
                char text[64];
                std::snprintf(text, sizeof text, "n:%g", d);
                return text;
            }
            case 13: return F64() != 0 ? "b:1" : "b:0";
            case 1: return "s:" + String();
            case 2:
            case 3:
            case 10:
            case 15: U64(); return "k:" + std::to_string(kind);
            case 6: {
                U64();
                return "o:" + std::to_string(S32());
            }
            case 7: return "i:" + std::to_string(S32());
            case 5: return "u";
            default: return "k:" + std::to_string(kind);
        }
    }
};

// Runs one request through the query side; the reply's header is checked and skipped.
inline Reply Ask(uint32_t command, const Packet& request, bool* known = nullptr) {
    DebugRequest in(request.bytes.data(), request.bytes.size());
    DebugReply out;
    const bool k = Debug_HandleReadRequest(command, in, out);
    if (known) *known = k;
    Reply r{out.Finish()};
    EXPECT_EQ(r.U32(), kDebugPacketMagic);
    EXPECT_EQ(r.U32(), uint32_t(r.bytes.size())) << "the length counts the whole packet";
    EXPECT_EQ(r.U32(), command);
    return r;
}

}  // namespace querytest
