// Making the pending shader current and uploading the engine's built-in uniforms into it.
#include <cstring>

#include "runner/gfx/batcher.h"
#include "runner/gfx/light.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_program.h"

namespace {

// The value goes to the current shader's program, so s must be the current shader. A slot of -1 is
// ignored by the setter, which lets the commit set every built-in without asking whether the
// shader has it.
void SetFloats(const Shader* s, int slot, const float* v, int count) { Shader_SetUniformFArray(s->slots[slot], count, v); }

void SetInt(const Shader* s, int slot, int32_t value) {
    const double v[4] = {double(value), 0, 0, 0};
    Shader_SetUniformI(s->slots[slot], 1, v);
}

void SetFloat(const Shader* s, int slot, float value) {
    const double v[4] = {value, 0, 0, 0};
    Shader_SetUniformF(s->slots[slot], 1, v);
}

// The lowest byte comes first: 0x00FF8000 becomes {0, 0.502, 1, 0}.
void ColourBytes(uint32_t word, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((word >> (8 * i)) & 0xFF) * (1.0f / 255.0f);
}

}  // namespace

// Also called on its own when a matrix changes, hence the check for no current shader.
void Shader_UploadMatrices() {
    const Shader* s = Shader_Current();
    if (!s) return;
    float matrices[5 * 16];
    for (int i = 0; i < 5; ++i) {
        Matrix m;
        GR_Matrix_Get(i, &m);
        // 64 bytes are 16 floats, so matrix i starts at float 16 * i and the uniform receives all
        // 80 floats in one call.
        std::memcpy(matrices + 16 * i, m.m, 64);
    }
    Shader_SetUniformMatrix(s->slots[SHADER_SLOT_MATRICES], 5, matrices);
}

// The order matters: the flush draws queued vertices with the old shader, and the pending shader
// must be current before any uniform is set, since the setters write to the current one.
void Shader_Commit() {
    VertexBuilder_Flush();
    Shader_MakePendingCurrent();
    Shader* s = Shader_Current();
    Shader_RaiseCompileError(s);
    // Without a shader the batcher's texture goes to stage 0, and there are no uniforms to fill.
    Shader_SetBaseTextureStage(s ? s->slots[SHADER_SLOT_BASE_TEXTURE] : 0);
    if (!s) return;
    // Text in a shadowed SDF font switches shaders twice a draw; most switches find the matrices,
    // lights and fog as they were at that shader's last commit.
    const RenderStateManager& m = GR_RenderStates();
    // A packed copy of everything the uploads below depend on. State newly used by an upload must
    // be added here too, and the size raised with it, or a change in it alone would be skipped.
    uint8_t inputs[5 * sizeof(Matrix) + sizeof(LightState) + 6 * sizeof(uint32_t)];
    uint8_t* at = inputs;
    for (int i = 0; i < 5; ++i, at += sizeof(Matrix)) {
        Matrix mx;
        GR_Matrix_Get(i, &mx);
        std::memcpy(at, &mx, sizeof(Matrix));
    }
    std::memcpy(at, &Lights_State(), sizeof(LightState));
    at += sizeof(LightState);
    for (int id : {RS::fogenable, RS::fogstart, RS::fogend, RS::fogcolor, RS::alphatestenable, RS::alphatestref}) {
        const uint32_t v = m.GetRenderState(id);
        std::memcpy(at, &v, sizeof v);
        at += sizeof v;
    }
    ShaderProgram* program = Shader_Program(s);
    // CreateDeviceObjects empties committedInputs, so the size test fails and a rebuilt program
    // gets a full upload.
    if (program && program->committedInputs.size() == sizeof inputs &&
        std::memcmp(program->committedInputs.data(), inputs, sizeof inputs) == 0)
        return;
    Shader_UploadMatrices();
    const LightState& l = Lights_State();
    float colours[8][4];
    // A light whose enabled value is 0 is sent as black; no separate per-light switch is uploaded.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c) colours[i][c] = l.colours[i][c] * l.enabled[i];
    float ambient[4];
    for (int i = 0; i < 4; ++i) ambient[i] = static_cast<float>((l.ambient >> (8 * i)) & 0xFF) / 255.0f;
    SetFloats(s, SHADER_SLOT_AMBIENT, ambient, 4);
    // Eight lights of four floats each, hence 32.
    SetFloats(s, SHADER_SLOT_LIGHTS_DIRECTION, &l.directions[0][0], 32);
    SetFloats(s, SHADER_SLOT_LIGHTS_COLOUR, &colours[0][0], 32);
    SetFloats(s, SHADER_SLOT_LIGHTS_POSRANGE, &l.positions[0][0], 32);
    SetInt(s, SHADER_SLOT_LIGHTING_ENABLED, l.lighting);
    const int32_t fog = m.GetRenderState(RS::fogenable) != 0 ? 1 : 0;
    // The render states are 32-bit words; these two hold the bits of a float.
    const float start = RenderState_BitsFloat(m.GetRenderState(RS::fogstart));
    const float end = RenderState_BitsFloat(m.GetRenderState(RS::fogend));
    SetInt(s, SHADER_SLOT_VS_FOG_ENABLED, fog);
    SetInt(s, SHADER_SLOT_PS_FOG_ENABLED, fog);
    SetFloat(s, SHADER_SLOT_FOG_START, start);
    // Start 100 and end 300 give 0.005. An empty or reversed range gives 1, which avoids dividing
    // by zero or a negative factor.
    SetFloat(s, SHADER_SLOT_RCP_FOG_RANGE, end - start > 0 ? 1.0f / (end - start) : 1.0f);
    float fogColour[4];
    ColourBytes(m.GetRenderState(RS::fogcolor), fogColour);
    SetFloats(s, SHADER_SLOT_FOG_COLOUR, fogColour, 4);
    SetInt(s, SHADER_SLOT_ALPHA_TEST_ENABLED, static_cast<int32_t>(m.GetRenderState(RS::alphatestenable)));
    SetFloat(s, SHADER_SLOT_ALPHA_REF, static_cast<float>(m.GetRenderState(RS::alphatestref)) / 255.0f);
    // Recorded after the uploads, for the next commit of this program to compare with.
    if (program) program->committedInputs.assign(inputs, inputs + sizeof inputs);
}
