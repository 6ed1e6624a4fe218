/*
 * Turns one stage description from the game data into owned strings and tables, checking counts,
 * table extents and constant ranges on the way. A fixed header of 0x34 bytes holds counts and
 * relative offsets; one helper checks each table and gives its absolute start, and a loop then
 * walks it record by record. Buffers are read before constants, because a constant's range is
 * tested against the size of the buffer it names. A failed check leaves by exception, which the
 * reader's single catch turns into false and a reason.
 */
#include "runner/gfx/shader_stage_info.h"

#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/gamedata/gamedata_file.h"

namespace {

// The largest constant buffer the device binds; a larger declared size would only allocate a shadow
// the device can never take.
constexpr int32_t kMaxConstantBufferBytes = 65536;

// Relative offset 0 means no name and gives an empty string. A null from the string lookup does
// too, as a std::string must not be built from a null pointer.
std::string NameAt(const GameDataFile& f, uint64_t base, uint32_t rel) {
    if (rel == 0) return std::string();
    const char* s = f.String(static_cast<uint32_t>(base + rel));
    return s ? s : "";
}

// Table offsets are relative to the description; 0 means absent (then the count must be 0).
uint64_t Table(const GameDataFile& f, uint64_t base, uint32_t rel, int32_t count, uint32_t entry, const char* what) {
    // Tested while still signed: widened to uint64_t below, a count of -1 would become a huge
    // array length.
    if (count < 0) GameData_Fail("shader %s count %d is negative", what, count);
    if (count == 0) return 0;
    if (rel == 0) GameData_Fail("shader %s table is missing", what);
    f.RequireArray(base + rel, static_cast<uint64_t>(count), entry, what);
    return base + rel;
}

}  // namespace

// Everything is gathered in a local and moved to out at the very end, so a failure leaves out as
// it was.
bool ShaderStageInfo_Read(const GameDataFile& f, uint32_t offset, ShaderStageInfo* out, std::string* reason) {
    try {
        const uint64_t b = offset;
        f.Require(b, 0x34, "shader stage description");
        ShaderStageInfo info;
        info.word0 = f.U32(b);
        const int32_t nb = f.I32(b + 4), nc = f.I32(b + 8), ns = f.I32(b + 12), ni = f.I32(b + 20);
        const int32_t codeSize = f.I32(b + 24);
        // t is an absolute offset from here on. With b = 1000, a relative offset of 52 and 3
        // buffers, the records are read at 1052, 1072 and 1092.
        uint64_t t = Table(f, b, f.U32(b + 0x1C), nb, 20, "constant buffer");
        for (int32_t i = 0; i < nb; ++i, t += 20)
            info.buffers.push_back({NameAt(f, b, f.U32(t)), f.I32(t + 4), f.I32(t + 8), f.I32(t + 12), f.I32(t + 16)});
        for (const auto& buf : info.buffers) {
            if (buf.size < 0) GameData_Fail("shader constant buffer \"%s\" has a negative size", buf.name.c_str());
            if (buf.size > kMaxConstantBufferBytes)
                GameData_Fail("shader constant buffer \"%s\" is %d bytes, more than the device's limit of %d",
                              buf.name.c_str(), buf.size, kMaxConstantBufferBytes);
        }
        t = Table(f, b, f.U32(b + 0x20), nc, 32, "constant");
        for (int32_t i = 0; i < nc; ++i, t += 32) {
            ShaderStageInfo::Constant c{NameAt(f, b, f.U32(t)), f.I32(t + 4), f.I32(t + 8), f.I32(t + 12),
                                        f.I32(t + 16), f.I32(t + 20), f.I32(t + 24), f.I32(t + 28)};
            // A constant must lie inside its buffer, or writes to it would run past the shadow.
            if (c.buffer >= 0 && c.buffer < nb) {
                // Added in 64 bits so that two large values cannot wrap. In a 64-byte buffer, 16
                // bytes at offset 48 end at 64 and fit; at offset 52 they end at 68 and fail.
                const int64_t end = int64_t(c.offset) + int64_t(c.size);
                if (c.offset < 0 || c.size < 0 || end > info.buffers[c.buffer].size)
                    GameData_Fail("shader constant \"%s\" lies outside its constant buffer", c.name.c_str());
            }
            info.constants.push_back(std::move(c));
        }
        t = Table(f, b, f.U32(b + 0x24), ns, 12, "sampler");
        for (int32_t i = 0; i < ns; ++i, t += 12) info.samplers.push_back({NameAt(f, b, f.U32(t)), f.I32(t + 4), f.I32(t + 8)});
        t = Table(f, b, f.U32(b + 0x2C), ni, 20, "input element");
        for (int32_t i = 0; i < ni; ++i, t += 20)
            info.inputs.push_back({NameAt(f, b, f.U32(t)), f.I32(t + 4), {f.I32(t + 8), f.I32(t + 12), f.I32(t + 16)}});
        const uint32_t codeRel = f.U32(b + 0x30);
        if (codeSize < 0 || (codeSize > 0 && codeRel == 0)) GameData_Fail("shader code is missing");
        if (codeSize > 0) {
            f.Require(b + codeRel, static_cast<uint64_t>(codeSize), "shader code");
            const char* p = reinterpret_cast<const char*>(f.Data() + b + codeRel);
            size_t n = static_cast<size_t>(codeSize);
            while (n > 0 && p[n - 1] == '\0') --n;  // a trailing terminator is not source
            info.code.assign(p, n);
        }
        *out = std::move(info);
        return true;
    } catch (const GameDataError& e) {
        *reason = e.what();
        return false;
    }
}
