/*
 * Turns the game data's shader records into a table of shaders and a table of device programs, and
 * routes uniform writes to the program in use. Loading empties both tables, reads each record,
 * builds its program and resolves the built-in names to slots. Selecting a shader sets the pending
 * one; Shader_MakePendingCurrent later makes it current, and the uniform setters reach the current
 * shader's program, not the pending one's. A shader refers to its program by index, with -1 for
 * none, so a failed shader stays in the table with its error text and can be reported later.
 */
#include "runner/gfx/shader.h"
#include "runner/gfx/gfx_state.h"

#include <cstring>

#include "runner/core/standins/error_context.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/shader_program.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/gamedata/gamedata_file.h"

namespace {
ShaderTable& Shaders() { return Gfx_State().shaders; }

// Entry 0 is looked up as a sampler and the rest as uniforms, so the order here must match the
// slot numbering.
constexpr const char* kSlotNames[SHADER_SLOT_COUNT] = {
    "vh_BaseTexture",     "vh_Matrices",     "vh_Lights_Direction", "vh_Lights_PosRange", "vh_Lights_Colour",
    "vh_AmbientColour",   "vh_LightingEnabled", "vh_VS_FogEnabled", "vh_PS_FogEnabled",   "vh_FogStart",
    "vh_RcpFogRange",     "vh_FogColour",    "vh_AlphaTestEnabled", "vh_AlphaRefValue",
};

// The text at an absolute offset, read up to its terminator or the end of the file.
std::string BoundedText(const GameDataFile& f, uint32_t offset) {
    if (offset >= f.Size()) return std::string();
    const char* p = reinterpret_cast<const char*>(f.Data() + offset);
    return std::string(p, strnlen(p, f.Size() - offset));
}

ShaderProgram* CurrentProgram() { return Shader_Program(Shaders().current); }

// A reflected name is the game's name, or that name after the compiler's prefix.
bool NameMatches(const std::string& have, const char* name, const char* prefix) {
    if (have == name) return true;
    const size_t n = std::strlen(prefix);
    // The prefix test must come first: it fails for a name shorter than the prefix, and compare
    // throws when its start lies past the end.
    return have.compare(0, n, prefix) == 0 && have.compare(n, std::string::npos, name) == 0;
}

std::unique_ptr<Shader> ReadRecord(const GameDataFile& f, uint32_t at, int index) {
    auto s = std::make_unique<Shader>();
    s->index = index;
    const char* name = f.String(f.U32(at));
    s->name = name ? name : "";
    const uint32_t kind = f.U32(at + 4);
    // The top bit is a flag and not part of the kind: 0x80000001 gives kind 1 and a possible tail.
    s->kind = static_cast<int32_t>(kind & 0x7FFFFFFFu);
    s->vertexDesc = f.U32(at + 0x20);
    s->pixelDesc = f.U32(at + 0x24);
    const int32_t attributes = f.I32(at + 0x28);
    if (attributes < 0) GameData_Fail("shader \"%s\" has a negative attribute count", s->name.c_str());
    f.RequireArray(at + 0x2C, static_cast<uint64_t>(attributes), 4, "shader attribute");
    for (int32_t i = 0; i < attributes; ++i) {
        const char* a = f.String(f.U32(at + 0x2C + 4ull * i));
        s->attributes.push_back(a ? a : "");
    }
    // The tail starts right after the attribute offsets; two attributes put it at at + 0x34.
    const uint64_t tail = at + 0x2C + 4ull * attributes;
    // The tail's first word gates the rest: the four offset and size pairs, eight bytes each, are
    // read when the flag is set and that word is at least 1.
    if ((kind & 0x80000000u) && f.I32(tail) >= 1) {
        for (int i = 0; i < 4; ++i) {
            s->tailOffsets[i] = f.U32(tail + 4 + 8ull * i);
            s->tailSizes[i] = f.U32(tail + 8 + 8ull * i);
        }
    }
    return s;
}

}  // namespace

// pending and current point into the table without owning anything, so they are cleared along with
// it; pointers a caller kept from Shader_Get end here too.
void Shader_FreeAll() {
    Shaders().pending = Shaders().current = nullptr;
    Shaders().changed = false;
    Shaders().baseTextureStage = 0;
    Shaders().shaders.clear();
    Shaders().programs.clear();
}

bool Shader_LoadChunk(const GameDataFile& f, const GameDataChunk& chunk) {
    Shader_FreeAll();
    const std::vector<uint32_t> offsets = f.CountedList(chunk.offset, "shader");
    Shaders().shaders.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        // A zero offset leaves a null entry, so the shaders after it keep their position as index.
        if (offsets[i] == 0) continue;
        Shaders().shaders[i] = ReadRecord(f, offsets[i], static_cast<int>(i));
        Shader& s = *Shaders().shaders[i];
        // A record with neither stage, or with an unreadable stage description, fails without
        // setting hasError and gets the general message here; the more specific errors keep their
        // own text.
        if (!Shader_Prepare(f, s) && !s.hasError) {
            Console_Printf("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n", s.name.c_str());
            s.hasError = true;
            s.errorText = "Invalid shader";
        }
    }
    return true;
}

// Sets s.program to an index only when both stages are described and the device objects were
// created; every failure leaves -1.
bool Shader_CreateProgram(const GameDataFile& f, Shader& s) {
    s.program = -1;
    if (s.vertexDesc && s.pixelDesc) {
        ShaderStageInfo vertex, pixel;
        std::string reason;
        if (!ShaderStageInfo_Read(f, s.vertexDesc, &vertex, &reason) || !ShaderStageInfo_Read(f, s.pixelDesc, &pixel, &reason)) {
            Console_Printf("shader \"%s\": %s\n", s.name.c_str(), reason.c_str());
            return false;
        }
        auto program = std::make_unique<ShaderProgram>(std::move(vertex), std::move(pixel));
        const int result = program->CreateDeviceObjects();
        if (result < 0) {
            s.hasError = true;
            // A result of -1 blames the vertex stage (0), another negative value the pixel stage
            // (1).
            s.errorStage = result == -1 ? 0 : 1;
            s.errorText = result == -1 ? "Vertex shader not compatible with this device"
                                       : "Pixel shader not compatible with this device";
            return false;
        }
        Shaders().programs.push_back(std::move(program));
        s.program = static_cast<int32_t>(Shaders().programs.size() - 1);
        return true;
    }
    if (s.vertexDesc || s.pixelDesc) {
        s.hasError = true;
        s.errorStage = s.vertexDesc ? 0 : 1;
        // With just one of the two offsets present, that offset is read as an error text rather
        // than as a stage description.
        s.errorText = BoundedText(f, s.vertexDesc ? s.vertexDesc : s.pixelDesc);
    }
    return false;
}

bool Shader_Prepare(const GameDataFile& f, Shader& s) {
    if (!Shader_CreateProgram(f, s)) return false;
    // Slot 0 keeps the sampler's register; the other slots keep indexes into the program's
    // uniforms. Either is -1 where the shader lacks the name.
    s.slots[0] = Shader_FindSampler(&s, kSlotNames[0]);
    for (int i = 1; i < SHADER_SLOT_COUNT; ++i) s.slots[i] = Shader_FindUniform(&s, kSlotNames[i]);
    return true;
}

int Shader_Count() { return static_cast<int>(Shaders().shaders.size()); }
Shader* Shader_Get(int index) {
    return index >= 0 && index < Shader_Count() ? Shaders().shaders[index].get() : nullptr;
}
bool Shader_Exists(int index) { return Shader_Get(index) != nullptr; }

int Shader_Find(const char* name) {
    for (int i = 0; name && i < Shader_Count(); ++i)
        if (Shaders().shaders[i] && Shaders().shaders[i]->name == name) return i;
    return -1;
}

const char* Shader_GetName(int index) {
    const Shader* s = Shader_Get(index);
    return s ? s->name.c_str() : "<undefined>";
}

void Shader_ListValid(std::vector<int>& out) {
    for (int i = 0; i < Shader_Count(); ++i)
        if (Shaders().shaders[i]) out.push_back(i);
}

ShaderProgram* Shader_Program(const Shader* s) {
    if (!s || s->program < 0 || s->program >= static_cast<int>(Shaders().programs.size())) return nullptr;
    return Shaders().programs[s->program].get();
}

int Shader_FindUniform(const Shader* s, const char* name) {
    ShaderProgram* p = Shader_Program(s);
    if (!p || !name) return -1;
    for (size_t i = 0; i < p->uniforms.size(); ++i)
        if (NameMatches(p->uniforms[i].name, name, "_")) return static_cast<int>(i);
    return -1;
}

int Shader_FindSampler(const Shader* s, const char* name) {
    ShaderProgram* p = Shader_Program(s);
    if (!p || !name) return -1;
    for (const ShaderSampler& sm : p->samplers)
        if (NameMatches(sm.name, name, "sampler__")) return sm.reg;
    return -1;
}

namespace {

// Gives the current shader's program when index names one of its uniforms. An index of -1 from a
// failed lookup ends here, before it could match a slot that is also -1.
ShaderProgram* Target(int index) {
    ShaderProgram* p = CurrentProgram();
    if (index < 0 || !p || index >= static_cast<int>(p->uniforms.size())) return nullptr;
    // A built-in uniform written outside a commit: the next commit writes them all again.
    for (int slot : Shaders().current->slots)
        if (slot == index) {
            p->committedInputs.clear();
            break;
        }
    return p;
}

}  // namespace

// count is clamped to 0-4, so a count of 6 writes 16 bytes. False means there was no current
// program or no such uniform.
bool Shader_SetUniformF(int index, int count, const double values[4]) {
    ShaderProgram* p = Target(index);
    if (!p) return false;
    if (count < 0) count = 0;
    if (count > 4) count = 4;  // only four values are read
    float f[4];
    for (int i = 0; i < count; ++i) f[i] = static_cast<float>(values[i]);
    p->SetUniform(index, f, count * 4, Shaders().current->kind);
    return true;
}

bool Shader_SetUniformI(int index, int count, const double values[4]) {
    ShaderProgram* p = Target(index);
    if (!p) return false;
    if (count < 0) count = 0;
    if (count > 4) count = 4;
    int32_t v[4];
    // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    for (int i = 0; i < count; ++i) v[i] = static_cast<int32_t>(values[i]);
    p->SetUniform(index, v, count * 4, Shaders().current->kind);
    return true;
}

namespace {

bool SetArray(int index, int count, const void* data, const char* tooLarge) {
    ShaderProgram* p = Target(index);
    if (!p) return false;
    const ShaderUniform& u = p->uniforms[index];
    // A 4 x 4 uniform with 3 elements holds 48 values; an element count of 0 or 1 counts as one.
    const int64_t capacity = int64_t(u.rows) * u.columns * (u.elements > 1 ? u.elements : 1);
    if (count > capacity) {
        Error_RaiseText(tooLarge);
        return false;
    }
    if (count < 0) count = 0;
    p->SetUniform(index, data, count * 4, Shaders().current->kind);
    return true;
}

}  // namespace

bool Shader_SetUniformFArray(int index, int count, const float* data) {
    return SetArray(index, count, data, "shader_set_uniform_f_array: Array too large for shader");
}

bool Shader_SetUniformIArray(int index, int count, const int32_t* data) {
    return SetArray(index, count, data, "shader_set_uniform_i_array: Array too large for shader");
}

bool Shader_SetUniformMatrix(int index, int matrixCount, const float* data) {
    ShaderProgram* p = Target(index);
    if (!p) return false;
    if (matrixCount < 0) matrixCount = 0;
    p->SetUniform(index, data, matrixCount * 64, Shaders().current->kind);
    return true;
}

void Shader_SetPending(Shader* shader) {
    if (shader == Shaders().pending) return;
    Shaders().pending = shader;
    // Compared with the current shader, so going back to it before a commit cancels the change:
    // with A current, choosing B sets the flag and choosing A again clears it.
    Shaders().changed = Shaders().pending != Shaders().current;
}

Shader* Shader_Pending() { return Shaders().pending; }
Shader* Shader_Current() { return Shaders().current; }
bool Shader_Changed() { return Shaders().changed; }
int Shader_BaseTextureStage() { return Shaders().baseTextureStage; }
void Shader_SetBaseTextureStage(int stage) { Shaders().baseTextureStage = stage; }

void Shader_MakePendingCurrent() {
    Shaders().current = Shaders().pending;
    Shaders().changed = false;
}

namespace {

// The report reads the context while it is built; afterwards the caller's context is back, so a
// later error is not reported as a shader's (the name is a copy: the shader may be freed first).
class ShaderErrorContext {
public:
    explicit ShaderErrorContext(const Shader& shader) : saved_(ErrorContext_Event()) {
        // The context holds a bare pointer to the name, so the copy sits in the graphics state,
        // where it outlives this object.
        std::string& name = Shaders().errorShaderName;
        name = shader.name;
        ErrorEventContext context = saved_;
        context.type = -1;
        context.number = -1;
        context.shaderStage = shader.errorStage;
        context.shaderName = name.c_str();
        ErrorContext_SetEvent(context);
    }
    ~ShaderErrorContext() { ErrorContext_SetEvent(saved_); }
    ShaderErrorContext(const ShaderErrorContext&) = delete;
    ShaderErrorContext& operator=(const ShaderErrorContext&) = delete;

private:
    ErrorEventContext saved_;
};

}  // namespace

void Shader_RaiseCompileError(Shader* shader) {
    if (!shader || !shader->hasError) return;
    // Copied because the shader, and its text with it, may be freed while the error is being
    // raised.
    const std::string text = shader->errorText;
    ShaderErrorContext context(*shader);
    Error_RaiseText(text.c_str());
}

int Shader_GetCurrent() { return Shaders().current ? Shaders().current->index : -1; }

// Draw code that swaps the shader around its own drawing restores it without a commit.
void Shader_SetCurrent(int shader) { Shaders().current = Shader_Get(shader); }

// The program objects stay in the table, so the shaders' indexes still fit when
// Shader_RecreateDeviceObjects runs over the same list.
void Shader_ReleaseDeviceObjects() {
    for (auto& p : Shaders().programs) p->ReleaseDeviceObjects();
}

void Shader_RecreateDeviceObjects() {
    for (auto& p : Shaders().programs) p->CreateDeviceObjects();
}
